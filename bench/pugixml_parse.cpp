// pugixml_parse FILE: parses the file with pugixml's load_file and nothing
// more.  The reference a whole game-loading process is timed against.
#include <cstdio>
#include <pugixml.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: pugixml_parse FILE\n", stderr);
    return 2;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(argv[1]);
  if (!parsed) {
    std::fprintf(stderr, "%s: %s at %td\n", argv[1], parsed.description(), parsed.offset);
    return 1;
  }
  return 0;
}

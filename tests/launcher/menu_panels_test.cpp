/*
 * Replays up, down and enter steps on a menu and checks which panel ends up lit and how the panels
 * then look. The steps and outcomes sit in a table; a parameterised test passes them through apply
 * to a new TMenuPanels, so no state carries over between cases. Two separate tests pin the
 * captions and the colours and bevels behind the named looks that the table test compares against.
 */
#include "launcher/menu_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class TStep { up, down, enter0, enter2, enter3 };

void apply(TMenuPanels& panels, TStep step) {
  switch (step) {
    case TStep::up:
      panels.onUp();
      break;
    case TStep::down:
      panels.onDown();
      break;
    case TStep::enter0:
      panels.onEnter(0);
      break;
    case TStep::enter2:
      panels.onEnter(2);
      break;
    case TStep::enter3:
      panels.onEnter(3);
      break;
  }
}

struct THighlightCase {
  // Becomes part of the GoogleTest name, so it must be unique in the table and hold just letters,
  // digits and underscores.
  const char* name;
  std::vector<TStep> steps;
  int highlighted;
  // The panels that were lit and are plain again.
  std::vector<int> plain;
};

// Cases are named by their names in test listings.
void PrintTo(const THighlightCase& c, std::ostream* out) { *out << c.name; }

class MenuHighlightTest : public testing::TestWithParam<THighlightCase> {};

TEST_P(MenuHighlightTest, MovesAndPaintsThePanels) {
  TMenuPanels panels;
  for (TStep step : GetParam().steps) apply(panels, step);
  EXPECT_EQ(panels.highlighted(), GetParam().highlighted);
  for (int n = 0; n < TMenuPanels::kCount; ++n) {
    const bool plain = std::find(GetParam().plain.begin(), GetParam().plain.end(), n) != GetParam().plain.end();
    // The lit panel is matched first, then the listed plain ones; a panel in neither group must
    // still have its initial look. After two downs that means 2 highlighted, 1 plain, and 0 and 3
    // untouched.
    const TPanelLook& expected = n == GetParam().highlighted ? kHighlightedLook : plain ? kPlainLook : kNewPanelLook;
    EXPECT_EQ(panels.look(n), expected) << "panel " << n;
  }
}

// With no panel lit, down goes to 1 rather than 0, while up does nothing. In the last case the
// light goes 2, 3, 2, 1, which leaves 2 and 3 plain and panel 0 never painted.
const THighlightCase kHighlightCases[] = {
    {"NoneAtStart", {}, TMenuPanels::kNone, {}},
    {"DownWithNoneLightsTheSecond", {TStep::down}, 1, {}},
    {"DownTwiceLightsTheThird", {TStep::down, TStep::down}, 2, {1}},
    {"DownStopsAtTheLast", {TStep::down, TStep::down, TStep::down, TStep::down}, 3, {1, 2}},
    {"UpWithNoneChangesNothing", {TStep::up}, TMenuPanels::kNone, {}},
    {"UpFromTheSecond", {TStep::down, TStep::up}, 0, {1}},
    {"UpFromTheFirstChangesNothing", {TStep::down, TStep::up, TStep::up}, 0, {1}},
    {"EnterLightsThePanel", {TStep::enter3}, 3, {}},
    {"EnterAnotherPanel", {TStep::enter3, TStep::enter0}, 0, {3}},
    {"EnterTheLitPanelAgain", {TStep::enter2, TStep::enter2}, 2, {}},
    {"KeysGoOnFromTheEnteredPanel", {TStep::enter2, TStep::down, TStep::up, TStep::up}, 1, {2, 3}},
};

INSTANTIATE_TEST_SUITE_P(Steps, MenuHighlightTest, testing::ValuesIn(kHighlightCases),
                         [](const testing::TestParamInfo<THighlightCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MenuPanelsTest, CaptionsInMenuOrder) {
  TMenuPanels panels;
  const std::vector<std::string> captions = {panels.caption(0), panels.caption(1), panels.caption(2),
                                             panels.caption(3)};
  EXPECT_EQ(captions, (std::vector<std::string>{"GIOCA", "TUTORIAL", "LICENZA", "ESCI"}));
}

TEST(MenuPanelsTest, TheLooksOfTheFormLibrary) {
  // Colours as the form library writes them, 0x00BBGGRR.
  EXPECT_EQ(kHighlightedLook, (TPanelLook{true, 0x00FB97B3, 0x0000FFFF, TBevel::raised, TBevel::lowered}));
  EXPECT_EQ(kPlainLook, (TPanelLook{false, 0x00AB5773, 0x00000000, TBevel::none, TBevel::none}));
}

}  // namespace

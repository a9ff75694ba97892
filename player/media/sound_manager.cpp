#include "player/media/sound_manager.h"

bool TSoundManager::initialize(platform::WindowHandle) { return false; }

bool TSoundManager::playMusic(const std::string&, int, int, int) { return false; }

bool TSoundManager::play(const std::string&, int, int, bool, int) { return false; }

void TSoundManager::stop(const std::string&) {}

bool TSoundManager::isPlaying(const std::string&) { return false; }

void TSoundManager::releaseAllExcept(const std::string&, bool) {}

void TSoundManager::preload(const std::vector<std::string>&) {}

void TSoundManager::handleGraphEvent(long) {}

/*
 * Hands the home music's key to the shared audio player.
 */
#include "game/screens/audio_home.h"

#include "game/foundation/audio.h"
#include "game/foundation/sc_static.h"
#include "game/screens/ui_home.h"

void AudioHome::Start() { Audio::PlayBackgroundMusic(ScStatic::MUSIC_HOME); }

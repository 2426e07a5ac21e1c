/*
 * Reuses the input and audio systems the engine already has and adds those it lacks, so a repeated
 * call makes no duplicates.
 */
#include "engine/input/platform_setup.h"

#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"

namespace engine {

bool SetUpInputAndAudio(Engine& engine, const PlatformSetupOptions& options) {
  auto* input = engine.GetSystem<InputSystem>();
  if (input == nullptr) input = engine.AddSystem<InputSystem>();
  input->SetPollWindowEvents(options.pollWindowEvents);
  bool ok = true;
  if (!options.inputScript.empty()) {
    auto script = ScriptedInputSource::Load(options.inputScript);
    ok = script != nullptr;
    // A failed load skips this, so a script set earlier stays in use.
    if (ok) input->SetScript(std::move(script));
  }
  if (engine.GetSystem<AudioSystem>() == nullptr)
    engine.AddSystem<AudioSystem>(AudioSystemOptions{options.openAudio, options.audioClockFollowsFrames});
  return ok;
}

}  // namespace engine

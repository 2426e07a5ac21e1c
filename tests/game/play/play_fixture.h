// A gameplay scene for the play-session tests: a fresh data folder and player record, an engine
// on a manual clock (frames of 0.02 s, the physics step), an orthographic main camera, a catalogue
// keeper with three materials, two colours and three decorations, and
// a play session with its holders, sound source, dirt and sponge templates, and stand-ins of the
// screens that record what the session asked of them.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/storage/data_path.h"
#include "engine/storage/save_file.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/helper_manager.h"
#include "game/play/data_manager.h"
#include "game/play/game_slime_manager.h"
#include "tests/temp_folder.h"

namespace play_test {

// A decoration with a spawner of one kind, and an object without one.
inline engine::Template SpawnerDecoration(const std::string& name) {
  return engine::Template::Make<Blobmesh::DecorationSpawner>(name, [name](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    Blobmesh::DecorationInfo kind;
    kind.fill = 0.05f;
    kind.scale = 0.2f;
    go->AddComponent<Blobmesh::DecorationSpawner>()->SetDecorationInfos({kind});
    return go;
  });
}

inline engine::Template PlainDecoration(const std::string& name) {
  return engine::Template::Make<engine::Transform>(name, [name](engine::Transform* parent) {
    return engine::GameObject::Create(name, parent);
  });
}

inline std::shared_ptr<SlimeMaterialData> TestMaterials(int count = 3) {
  auto data = std::make_shared<SlimeMaterialData>();
  for (int i = 0; i < count; ++i) {
    SlimeMaterialModel item;
    item.index = i;
    item._slimeMaterial = std::make_shared<engine::Material>("Squish/Jelly");
    item._slimeMaterial->SetName("Material " + std::to_string(i));
    item._slimeMaterial->SetColor(engine::Color(0.1f * static_cast<float>(i), 0.5f, 0.5f, 1));
    data->listSlimeMaterials.push_back(item);
  }
  return data;
}

class PlayTest : public ::testing::Test {
 protected:
  // What the session asked of the screens.
  struct ScreenCalls {
    int guidedSteps = 0;
    int modeChoice = 0;
    int hideFreePlay = 0;
  };

  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DataPath::SetPersistent(dir_.Path());
    engine::SaveFile::Instance();  // follows the new folder
    engine::Screen::Reset();
    engine::Screen::SetSize(540, 960);
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine::TweenSystem::Install(*engine_);
  }

  void TearDown() override {
    engine_.reset();
    engine::TweenManager::Instance().Clear();
    engine::DataPath::SetPersistent({});
    engine::Screen::Reset();
  }

  // The keeper of the test catalogues, on a root object of its own.
  DataManager* MakeKeeper(std::shared_ptr<SlimeMaterialData> materials = TestMaterials()) {
    engine::GameObject* go = engine::GameObject::Create("Catalogues");
    DataManager* keeper = go->AddComponent<DataManager>();
    keeper->SetSlimeMaterialData(std::move(materials));
    keeper->_slimeColorData = std::make_shared<SlimeColorData>();
    for (int i = 0; i < 2; ++i) {
      SlimeColorModel colour;
      colour.index = i;
      colour.slimeColor = engine::Color(1, 0.2f * static_cast<float>(i), 0, 1);
      keeper->_slimeColorData->listColors.push_back(colour);
    }
    keeper->_prefab3D_Data = std::make_shared<Prefab_3D_Data>();
    const engine::Template decorations[] = {SpawnerDecoration("Stars"), SpawnerDecoration("Hearts"),
                                            SpawnerDecoration("Beads")};
    for (int i = 0; i < 3; ++i) {
      Prefab_3D_Model item;
      item.index = i;
      item._decoration = decorations[i];
      keeper->_prefab3D_Data->listDecorations.push_back(item);
    }
    return keeper;
  }

  // The play session with its scene data, wired to the screen stand-ins.
  GameSlimeManager* MakeSession() {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->SetOrthographic(true);
    camera_->SetOrthographicSize(5);

    engine::GameObject* go = engine::GameObject::Create("Play Session");
    GameSlimeManager* session = go->AddComponent<GameSlimeManager>();
    session->mainCamera = camera_;
    session->_slime = engine::Template::Make<Blobmesh::Slime>("Slime", [](engine::Transform* parent) {
      engine::GameObject* slime = engine::GameObject::Create("Slime", parent);
      slime->AddComponent<Blobmesh::Slime>();
      return slime;
    });
    session->_slimePos = engine::GameObject::Create("Slime Holder", go->GetTransform())->GetTransform();
    session->_decorationPos = engine::GameObject::Create("Decorations", go->GetTransform())->GetTransform();
    session->_dirtyPos = engine::GameObject::Create("Dirt Holder", go->GetTransform())->GetTransform();
    session->_wetPos = engine::GameObject::Create("Sponge Holder", go->GetTransform())->GetTransform();
    session->_dirtyObj = SpawnerDecoration("Dirt");
    session->_sponeObj = PlainDecoration("Sponge");
    auto* touch = go->AddComponent<engine::AudioSource>();
    touch->SetPlayOnAwake(false);
    session->m_AudioSource = touch;
    session->screens.showGuidedSteps = [this] { ++calls_.guidedSteps; };
    session->screens.showModeChoice = [this] { ++calls_.modeChoice; };
    session->screens.hideFreePlay = [this] { ++calls_.hideFreePlay; };
    return session;
  }

  // A keeper and a session, through the first frame (the slime spawns at its end).
  GameSlimeManager* StartSession() {
    MakeKeeper();
    GameSlimeManager* session = MakeSession();
    Step();
    return session;
  }

  // The program started again: a new engine (with no player record cached), the record read from
  // its file.
  void Relaunch() {
    engine_.reset();
    engine::TweenManager::Instance().Clear();
    engine::SaveFile::Instance().Reload();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine::TweenSystem::Install(*engine_);
    calls_ = {};
  }

  void Step(int frames = 1) { engine_->Step(frames, 0.02); }

  // The shown decoration children of the holder, by name.
  static std::vector<std::string> ShownDecorations(const GameSlimeManager& session) {
    std::vector<std::string> shown;
    engine::Transform& holder = *session._decorationPos;
    for (int i = 0; i < holder.ChildCount(); ++i) {
      if (holder.GetChild(i)->GetGameObject()->ActiveSelf()) shown.push_back(holder.GetChild(i)->GetGameObject()->Name());
    }
    return shown;
  }

  static const engine::MaterialPtr& DrawnMaterial(const GameSlimeManager& session) {
    return session.m_Renderer->SharedMaterial();
  }

  squish_test::TempFolder dir_{"squish-play"};
  std::unique_ptr<engine::Engine> engine_;
  engine::Camera* camera_ = nullptr;
  ScreenCalls calls_;
};

}  // namespace play_test

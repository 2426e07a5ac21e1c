#include "game/ads/game_flow_link.h"

#include "engine/core/engine.h"

namespace {

struct Registration {
  engine::Ref<engine::Component> owner;
  GameFlowLink* link = nullptr;
};

}  // namespace

GameFlowLink* GameFlowLink::Instance() {
  const Registration* r = engine::Engine::CurrentLocal<Registration>();
  return r != nullptr && r->owner ? r->link : nullptr;
}

void GameFlowLink::Register(engine::Component* owner, GameFlowLink* link) {
  Registration& r = engine::Engine::RequireLocal<Registration>();
  r.owner = owner != nullptr && link != nullptr ? engine::Ref<engine::Component>(owner) : engine::Ref<engine::Component>();
  r.link = r.owner ? link : nullptr;
}

void GameFlowLink::Unregister(const GameFlowLink* link) {
  Registration* r = engine::Engine::CurrentLocal<Registration>();
  if (r != nullptr && r->link == link) *r = Registration{};
}

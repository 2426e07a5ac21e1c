// DataManager: the catalogue keeper. One keeper holds the three catalogues for the whole run
// (kept across scene loads) and makes, for each play session, a run-time copy of the material
// catalogue in which every material is a private copy, so colouring the slime never changes an
// authored material. It also carries isHome, which tells the settings screen whether the home
// screen or a play session is running.
//
// Material copies pass through: none (start) -> built (InitData at the start of a session) ->
// destroyed (ResetMaterial at the start of the next session) -> built again.
//
// A keeper created while another is registered removes its own component (not its object) and
// leaves the first one registered. Main thread only.
#pragma once

#include <memory>

#include "engine/core/core.h"
#include "game/play/item_catalogues.h"

class DataManager : public engine::Component {
 public:
  // The registered keeper, or nullptr.
  static DataManager* instance() { return instance_.Get(); }

  // The decoration catalogue (scene data).
  std::shared_ptr<Prefab_3D_Data> _prefab3D_Data;
  // The run-time copy of the material catalogue; null until the first InitData.
  std::shared_ptr<SlimeMaterialData> _slimeMaterialData;
  // The colour catalogue (scene data), read as authored.
  std::shared_ptr<SlimeColorData> _slimeColorData;
  // True while the home screen is up.
  bool isHome = false;

  // The authored material catalogue (scene data); never handed out.
  void SetSlimeMaterialData(std::shared_ptr<const SlimeMaterialData> authored) { slimeMaterialData = std::move(authored); }

  // A fresh run-time copy of the material catalogue whose items have copies of the authored
  // materials. Does not look at isCreated: without a ResetMaterial first, the previous copy's
  // materials are only dropped, not destroyed.
  void InitData();
  // Destroys the materials of the run-time copy (when they exist) and clears their fields.
  void ResetMaterial();

  // Whether the run-time copy's materials exist.
  bool IsCreated() const { return isCreated; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::shared_ptr<const SlimeMaterialData> slimeMaterialData;
  bool isCreated = false;
  inline static engine::Ref<DataManager> instance_;
};

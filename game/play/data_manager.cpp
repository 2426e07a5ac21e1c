/*
 * Registers one keeper and manages the materials a play session may recolour. InitData copies the
 * authored catalogue and then swaps each material for a private copy; ResetMaterial lets those go,
 * and does nothing unless isCreated is set.
 */
#include "game/play/data_manager.h"

void DataManager::Awake() {
  DataManager* registered = instance_.Get();
  if (registered != nullptr && registered != this) {
    engine::Destroy(this);
    return;
  }
  instance_ = this;
  engine::DontDestroyOnLoad(GetGameObject());
}

void DataManager::Start() { isCreated = false; }

void DataManager::InitData() {
  isCreated = true;
  _slimeMaterialData = slimeMaterialData ? std::make_shared<SlimeMaterialData>(*slimeMaterialData)
                                         : std::make_shared<SlimeMaterialData>();
  // Until replaced here, the copied items still share the authored materials. Without an authored
  // catalogue the list is empty, so slimeMaterialData is not dereferenced.
  for (size_t i = 0; i < _slimeMaterialData->listSlimeMaterials.size(); ++i) {
    const engine::MaterialPtr& authored = slimeMaterialData->listSlimeMaterials[i]._slimeMaterial;
    _slimeMaterialData->listSlimeMaterials[i]._slimeMaterial =
        authored ? std::make_shared<engine::Material>(*authored) : nullptr;
  }
}

void DataManager::ResetMaterial() {
  if (!isCreated) return;
  isCreated = false;
  // Materials are shared objects: clearing the keeper's reference destroys a copy once no
  // renderer draws with it any more.
  for (SlimeMaterialModel& item : _slimeMaterialData->listSlimeMaterials) item._slimeMaterial.reset();
}

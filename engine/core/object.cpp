/*
 * Gives each Object a slot in one process-wide table and judges handles against it. Construction
 * acquires the slot and destruction releases it, so a handle counts as alive only while the table
 * still holds its generation. Instance ids come from a separate counter.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Slot 0 is never handed out, so a zero HandleId is "unset".
struct HandleTable {
  std::vector<uint32_t> generation{0};
  std::vector<uint8_t> alive{0};
  std::vector<uint32_t> freeSlots;
  size_t live = 0;

  HandleId Acquire() {
    uint32_t slot;
    if (!freeSlots.empty()) {
      slot = freeSlots.back();
      freeSlots.pop_back();
    } else {
      slot = static_cast<uint32_t>(generation.size());
      generation.push_back(0);
      alive.push_back(0);
    }
    // Acquire and Release both bump this: a fresh slot 1 goes out as (1, 1), Release makes it 2
    // and the next Acquire gives (1, 3), so the old handle no longer matches.
    ++generation[slot];
    if (generation[slot] == 0) ++generation[slot];  // wrapped: 0 would look unset
    alive[slot] = 1;
    ++live;
    return {slot, generation[slot]};
  }

  void Release(HandleId id) {
    if (id.slot == 0 || id.slot >= generation.size() || generation[id.slot] != id.generation) return;
    alive[id.slot] = 0;
    ++generation[id.slot];
    freeSlots.push_back(id.slot);
    --live;
  }
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

std::atomic<int64_t> g_nextInstanceId{1};

}  // namespace

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. A non-zero
  // status falls back to the mangled name.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(g_nextInstanceId.fetch_add(1)), handle_(Table().Acquire()) {}

Object::~Object() { Table().Release(handle_); }

bool Object::IsAlive(HandleId id) {
  const HandleTable& t = Table();
  return id.slot != 0 && id.slot < t.generation.size() && t.generation[id.slot] == id.generation && t.alive[id.slot];
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine

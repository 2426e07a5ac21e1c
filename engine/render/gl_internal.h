// Helpers shared by the GL side of the render module (not part of the engine's public API).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "engine/render/graphics_device.h"

namespace engine::detail {

// Registers a function the device calls just before it closes (while the GL context still lives).
void AddShutdownHook(void (*hook)());

// A GL object name tagged with the device generation that made it: a name from a closed device is
// never used or deleted (its context took it along).
struct GlName {
  GLuint name = 0;
  uint32_t generation = 0;
  bool Valid() const { return name != 0 && generation == GraphicsDevice::Generation() && GraphicsDevice::HasContext(); }
};

// The screen as a draw target: the device's multisampled frame, or framebuffer 0 without one.
void BindScreenTarget();
// Resolves what was drawn for the screen onto framebuffer 0 and makes that the read framebuffer.
void BindScreenForReading();

// Compiles and links a program; on failure logs the compiler's message and returns 0.
GLuint CompileProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);

}  // namespace engine::detail

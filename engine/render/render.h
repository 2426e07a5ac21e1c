// Everything of the render module in one include.
#pragma once

#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/png.h"
#include "engine/render/preview_scene.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"

// The decorations' shapes, made in code: about one unit across, centred on the origin, their face
// towards +z (the particle's forward axis, which the spawner turns onto the slime's normal). Some
// shapes wear a small picture (planar texture coordinates: x and y + 0.5); the pictures are drawn
// in colour, for a white material colour.
#pragma once

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace content::slime {

engine::MeshPtr StarMesh();        // a puffy five-pointed star
engine::MeshPtr HeartMesh();       // a puffy heart
engine::MeshPtr BeadMesh();        // a round bead
engine::MeshPtr SprinkleMesh();    // a long rounded rod along x
engine::MeshPtr FlowerMesh();      // five round petals
engine::MeshPtr GemMesh();         // a faceted round brilliant
engine::MeshPtr ShellMesh();       // a scallop shell
engine::MeshPtr FruitSliceMesh();  // a thin round slice
engine::MeshPtr DirtSpeckMesh(int variant);  // a flat irregular blob; the variant picks its outline
engine::MeshPtr SpongeMesh();      // a block with soft edges, 1.6 x 1 x 0.64

engine::TexturePtr FlowerPicture(engine::Color petal, engine::Color heart);
engine::TexturePtr ShellPicture(engine::Color shell);
engine::TexturePtr FruitSlicePicture(engine::Color rind, engine::Color flesh);
engine::TexturePtr SpongePicture();

}  // namespace content::slime

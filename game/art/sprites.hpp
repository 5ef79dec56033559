// The game's sprites, painted by code into the sprite atlas the first time the renderer draws.
#pragma once

namespace engine {
class SpriteAtlas;
}

namespace game::art {

// Registers the painting with the atlas (engine::spriteAtlas() when none is given); the pictures are
// painted when a renderer first prepares the atlas, so headless runs never pay for them.
void registerSprites();
void registerSprites(engine::SpriteAtlas& atlas);
// Paints every sprite into the atlas now.
void paintSprites(engine::SpriteAtlas& atlas);

}  // namespace game::art

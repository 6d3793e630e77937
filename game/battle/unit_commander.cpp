#include "game/battle/unit_commander.h"

#include "engine/tween/tween.h"
#include "game/framework/assets.h"
#include "game/player/user_entities.h"

engine::Vector3 UnitCommander::Position() const { return Body()->position(); }

engine::Vector3 UnitCommander::EffectPosition() const {
  return trnEffectPos ? trnEffectPos->position() : Position();
}

void UnitCommander::SetShape(const UserCommanderData* commander) {
  if (!commander) return;
  if (sprBody) sprBody->SetSprite(Assets::GetCommanderUnitSprite(commander->id, commander->tier()));
  if (sprEquip) sprEquip->SetSprite(Assets::GetCommanderEquipSprite(commander->equip));
}

void UnitCommander::SetTileShape(const engine::Sprite& sprite) {
  if (!sprTile) return;
  sprTile->SetSprite(sprite);
  sprTile->SetColor(engine::Color::white());
}

void UnitCommander::PlayAnim(CommanderUnitAnimType type) {
  if (!anim) return;
  switch (type) {
    case CommanderUnitAnimType::Up: anim->Play("UnitCommander_Up", 0, 0.0f); break;
    case CommanderUnitAnimType::Idle: anim->Play("UnitCommander_Idle"); break;
  }
}

void UnitCommander::Impact() {
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  body->SetLocalScale({1.1f, 0.9f, 1.0f});
  engine::Tweens::Scale(body, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic);
}

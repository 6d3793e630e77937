#pragma once
// Helpers the season path's popup and its cells share.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class RewardDataRow;
class UserSeasonEventPathData;

namespace seasonpath {

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s);
void SetActive(engine::GameObject* go, bool on);
// The refused-tap sound and the toast.
void Refuse(int32_t toast);
// The profile's season path; null without a profile or a path.
UserSeasonEventPathData* Path();
const RewardDataRow* RewardRow(int32_t id);
// The lobby's current panel redrawn after a claim or a close.
void PostPopupHook();

}  // namespace seasonpath

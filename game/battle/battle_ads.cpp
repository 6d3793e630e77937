/*
 * Sends an offer's ad events to the reporter and runs the ad request, with the placement set and
 * the spinner up before ShowAd, so both are in place however soon the answer comes.
 */
#include "game/battle/battle_ads.h"

#include "game/services/ad_wrapper.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/shell_view.h"

namespace battle_ads {

void ReportShown(const Placement& p) {
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, p.position, p.type, p.params[0], p.params[1],
                            p.params[2], p.params[3], p.params[4]);
}

void Request(AdType type, const Placement& p, std::function<void()> onEarned, std::function<void()> onFailed) {
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, p.position, p.type, p.params[0], p.params[1],
                            p.params[2], p.params[3], p.params[4]);
  PelorinReporter::SetReportAd(p.position, p.type);
  shell::SetLoading(true);
  // The callbacks are copied into the answer, so they outlive this call; an empty one is skipped.
  AdWrapper::Inst()->ShowAd(type, [onEarned, onFailed](bool earned) {
    shell::AfterRewardedAd();
    if (earned) {
      if (onEarned) onEarned();
    } else if (onFailed) {
      onFailed();
    }
  });
}

}  // namespace battle_ads

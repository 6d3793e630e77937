#pragma once
// Tween makers for audio: a source's volume (target and owner: the source) and a mixer's exposed
// parameter (target: the mixer; owner: the object that asked for it).
#include <string>

#include "engine/audio/audio.h"
#include "engine/tween/tween.h"

namespace engine {

class AudioTweens {
 public:
  static Tween Fade(AudioSource* source, float endVolume, float duration) {
    if (!source) return {};
    return Tweens::To(source, std::function<float()>([source] { return source->volume(); }),
                      std::function<void(float)>([source](float v) { source->SetVolume(v); }), endVolume, duration)
        .SetTarget(static_cast<const Object*>(source));
  }
  // A parameter that is not exposed reads as 0 and ignores writes.
  static Tween SetFloat(TweenOwner owner, const AudioMixerPtr& mixer, const std::string& param, float endValue,
                        float duration) {
    if (!mixer) return {};
    std::weak_ptr<AudioMixer> weak = mixer;
    return Tweens::To(owner, std::function<float()>([weak, param] {
                        float v = 0;
                        if (auto m = weak.lock()) m->GetFloat(param, v);
                        return v;
                      }),
                      std::function<void(float)>([weak, param](float v) {
                        if (auto m = weak.lock()) m->SetFloat(param, v);
                      }),
                      endValue, duration)
        .SetTarget(static_cast<const void*>(mixer.get()));
  }
};

}  // namespace engine

#pragma once
// A hook told whenever the host or a test feeds input (keys, mouse buttons, scrolls, touches,
// typed text, a reset), so that a reader can sleep while nothing is fed. Mouse moves alone are not
// told. One hook at a time; null clears it.
namespace engine::inputfeed {

using Hook = void (*)();
void SetHook(Hook hook);

}  // namespace engine::inputfeed

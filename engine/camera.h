#pragma once
// The scene camera: an orthographic view of the world, placed by its transform (rotation is
// ignored). It turns world points into screen and viewport points and back; the window draws the
// world through the main camera. The screen is engine::ui::Screen; screen points have their
// origin at the bottom-left corner, viewport points run 0..1 across the screen.
#include "engine/math.h"
#include "engine/object.h"

#include <vector>

namespace engine {

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // The enabled camera tagged "MainCamera", else the first enabled camera made; none when there is
  // none. Cameras keep a registry of their own, so this reads no scene.
  static Camera* main();
  // Every camera alive, in the order made.
  static const std::vector<Camera*>& allCameras();

  bool orthographic() const { return true; }
  // Half the view's height in world units; never below a small positive size.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size);
  // Width / height of the screen.
  static float aspect();
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  // Higher depth draws later (on top); the main camera is the one chosen by main().
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }

  // The world rectangle the camera sees at its current position and size.
  Rect worldRect() const;
  // World units per screen pixel (the same on both axes).
  float unitsPerPixel() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // Screen points in pixels; z carries the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

 private:
  float orthographicSize_ = 5.0f;
  Color backgroundColor_ = Color(0.19f, 0.30f, 0.47f, 1.0f);
  float depth_ = 0.0f;
};

}  // namespace engine

// A screen's sources as the content check scans them (never compiled): two fixed keys the
// manifest lacks, and key parts the key builders complete, which the scan leaves alone.
inline void Draw() {
  image->SetSprite(Assets::GetSprite("UI/Icon/ui_icon_not_there"));
  icon->SetSprite(Assets::GetIconSprite(open ? "coin_00" : "also_missing"));
  part->SetSprite(Assets::GetSprite("UI/Icon/ui_icon_joined_" + name));
  format->SetSprite(Assets::GetSprite(textfmt::Format("UI/Button/ui_btn_{0:D2}", id)));
}

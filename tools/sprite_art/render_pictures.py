#!/usr/bin/env python3
"""Pictures for the sprite keys, from the Game Icons set.

  render_pictures.py render --manifest M --mapping P --icons I --shipped DIR --out DIR --list FILE [--jobs N]
      Writes <out>/<key>.png for every key of the manifest that the mapping covers, at the manifest's
      size, through rsvg-convert. A picture whose bytes did not change is left alone; pictures this
      tool wrote before and no longer makes are removed (the list file remembers them). Keys the
      mapping forgets are listed (the window draws its placeholder for them) and fail nothing here:
      the content check reports them.
  render_pictures.py check --manifest M --mapping P --icons I
      Lists manifest keys without a picture and mapping entries that name no icon; exit 1 on any.
  render_pictures.py vendor --package DIR --mapping P --out FILE
      Writes the icons the mapping uses from an unpacked @iconify-json/game-icons package into one
      small JSON (with the set's information and version), so the build needs no network.

Same inputs give the same bytes: the SVG text is a pure function of the key's entry, and
rsvg-convert writes no time stamps.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
from xml.sax.saxutils import escape

STYLES = ("unit", "tile", "icon", "item", "building", "badge", "panel", "ground", "text", "shipped")
FONT = "DejaVu Sans, WenQuanYi Micro Hei, sans-serif"


def fail(message):
    print("render_pictures: " + message, file=sys.stderr)
    sys.exit(1)


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail(f"cannot read {path}: {e}")


# ---- the manifest and the mapping ----

def manifest_pictures(manifest):
    """(key, width, height) for every picture the manifest names, cut sprites included."""
    size = manifest.get("size", [100, 100])
    out = []
    for t in manifest.get("textures", []):
        if isinstance(t, str):
            out.append((t, size[0], size[1]))
            continue
        s = t.get("size", size)
        names = t.get("sprites") or [t["key"]]
        out.extend((n, s[0], s[1]) for n in names)
    return out


def expand(mapping):
    """Every key of the mapping with its entry: the group's fields, then the item's, with the
    tier index for groups with tiers."""
    entries = {}
    for group in mapping.get("groups", []):
        pattern = group["pattern"]
        base = {k: v for k, v in group.items() if k not in ("pattern", "items", "tiers", "about")}
        tiers = group.get("tiers")
        for name, item in group["items"].items():
            for index, tier in enumerate(tiers if tiers else [None]):
                entry = dict(base)
                entry.update(item)
                key = pattern.replace("{name}", name)
                if tier is not None:
                    key = key.replace("{tier}", tier)
                    entry["tier"] = index
                if key in entries:
                    fail(f"mapping names {key} twice")
                entries[key] = entry
    return entries


def problems(entries, icons, shipped=None):
    out = []
    for key, e in sorted(entries.items()):
        if unsafe(key):
            out.append(f"unsafe key {key}")
        style = e.get("style")
        if style not in STYLES:
            out.append(f"{key}: unknown style {style}")
        if "icon" in e and e["icon"] not in icons:
            out.append(f"{key}: no icon {e['icon']} in the set")
        if style in ("unit", "icon", "item", "building") and "icon" not in e:
            out.append(f"{key}: style {style} needs an icon")
        if style == "shipped" and shipped is not None and not os.path.isfile(os.path.join(shipped, key + ".png")):
            out.append(f"{key}: shipped picture missing")
    return out


def unsafe(key):
    parts = key.replace("\\", "/").split("/")
    return not key or key.startswith("/") or ".." in parts or "\0" in key


# ---- drawing ----

def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def shade(hex_colour, f):
    """Lighter for f > 0 (towards white), darker for f < 0 (towards black)."""
    r, g, b = rgb(hex_colour)
    if f >= 0:
        r, g, b = (round(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (round(c * (1 + f)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def luma(hex_colour):
    r, g, b = rgb(hex_colour)
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255


def icon_svg(icon, x, y, size, fill, outline="#1b1f27", outline_width=34, opacity=1.0):
    """The icon in a size x size box at (x, y): a dark outline under the tinted shape."""
    w, h = icon.get("width", 512), icon.get("height", 512)
    s = size / max(w, h)
    left, top = icon.get("left", 0), icon.get("top", 0)
    tx = x + (size - w * s) / 2 - left * s
    ty = y + (size - h * s) / 2 - top * s
    body = icon["body"]
    parts = []
    head = f'<g transform="translate({tx:.3f} {ty:.3f}) scale({s:.5f})"'
    if outline:
        parts.append(f'{head} color="{outline}" stroke="{outline}" stroke-width="{outline_width}" '
                     f'stroke-linejoin="round" opacity="{opacity:.2f}">{body}</g>')
    parts.append(f'{head} color="{fill}" opacity="{opacity:.2f}">{body}</g>')
    return "".join(parts)


def star(cx, cy, r, fill, stroke="#3a2a00"):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" stroke-width="1.4" stroke-linejoin="round"/>'


def stars(count, cx, cy, r, fill):
    gap = r * 1.9
    x0 = cx - gap * (count - 1) / 2
    return "".join(star(x0 + i * gap, cy, r, fill) for i in range(count))


def text(label, cx, cy, size, fill, outline="#1b1f27", weight="bold"):
    common = (f'x="{cx:.2f}" y="{cy + size * 0.36:.2f}" font-family="{FONT}" font-size="{size:.2f}" '
              f'font-weight="{weight}" text-anchor="middle"')
    t = escape(label)
    return (f'<text {common} fill="{outline}" stroke="{outline}" stroke-width="{size * 0.16:.2f}" '
            f'stroke-linejoin="round">{t}</text><text {common} fill="{fill}">{t}</text>')


def polygon_shape(shape, cx, cy, r):
    import math
    if shape == "circle":
        return f'<circle cx="{cx}" cy="{cy}" r="{r}"/>'
    if shape == "rounded":
        return f'<rect x="{cx - r}" y="{cy - r * 0.8}" width="{2 * r}" height="{1.6 * r}" rx="{r * 0.3}"/>'
    sides = {"hexagon": 6, "diamond": 4, "shield": 0}.get(shape, 6)
    if sides == 0:
        return (f'<path d="M{cx - r},{cy - r * 0.8} H{cx + r} V{cy} Q{cx + r},{cy + r * 0.7} {cx},{cy + r} '
                f'Q{cx - r},{cy + r * 0.7} {cx - r},{cy} Z"/>')
    pts = " ".join(f"{cx + r * math.cos(math.pi / 2 + 2 * math.pi * i / sides):.2f},"
                   f"{cy - r * math.sin(math.pi / 2 + 2 * math.pi * i / sides):.2f}" for i in range(sides))
    return f'<polygon points="{pts}"/>'


def seeded(key):
    """A steady stream of numbers in [0, 1) from the key."""
    counter = 0
    while True:
        digest = hashlib.sha256(f"{key}/{counter}".encode()).digest()
        for i in range(0, 32, 4):
            yield int.from_bytes(digest[i:i + 4], "big") / 2 ** 32
        counter += 1


def draw(key, e, palette, icons, w, h):
    """The SVG body of one picture in a w x h canvas."""
    style = e["style"]
    m = min(w, h)
    cx, cy = w / 2, h / 2
    u = m / 100  # one unit of the 100-unit design square
    ic = icons.get(e.get("icon"))
    tint = e.get("tint", "#ffffff")
    tier_colours = palette["tier"]
    out = []

    if style == "unit":
        tier = e.get("tier", 0)
        back = palette["rarity"][e.get("rarity", "common")]
        ring = tier_colours[min(tier, len(tier_colours) - 1)]
        r = 46 * u
        out.append(f'<defs><radialGradient id="g" cx="50%" cy="38%" r="65%"><stop offset="0" stop-color="{shade(back, 0.35)}"/>'
                   f'<stop offset="1" stop-color="{shade(back, -0.35)}"/></radialGradient></defs>')
        ring_width = (3 + 1.3 * tier) * u
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{r - ring_width / 2:.2f}" fill="url(#g)" stroke="{ring}" '
                   f'stroke-width="{ring_width:.2f}"/>')
        if tier >= 3:
            out.append(f'<circle cx="{cx}" cy="{cy}" r="{r - ring_width - 1.5 * u:.2f}" fill="none" '
                       f'stroke="{shade(ring, 0.5)}" stroke-width="{1.2 * u:.2f}"/>')
        size = 60 * u
        out.append(icon_svg(ic, cx - size / 2, cy - size / 2 - 5 * u, size, tint))
        out.append(stars(tier + 1, cx, cy + 32 * u, 6.2 * u, "#ffd23f"))
    elif style == "tile":
        tier = e.get("tier", 0)
        base = palette["class"][e["class"]]
        border = tier_colours[min(tier, len(tier_colours) - 1)]
        bw = (3 + 1.6 * tier) * u
        out.append(f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{shade(base, 0.25)}"/>'
                   f'<stop offset="1" stop-color="{shade(base, -0.3)}"/></linearGradient></defs>')
        out.append(f'<rect x="{bw / 2 + u:.2f}" y="{bw / 2 + u:.2f}" width="{w - bw - 2 * u:.2f}" height="{h - bw - 2 * u:.2f}" '
                   f'rx="{12 * u:.2f}" fill="url(#g)" stroke="{border}" stroke-width="{bw:.2f}"/>')
        if ic:
            size = 64 * u
            out.append(icon_svg(ic, cx - size / 2, cy - size / 2, size, shade(base, 0.45), outline=None, opacity=0.35))
        for i in range(tier + 1):
            x = 12 * u + bw + i * 9 * u
            y = 12 * u + bw
            r = 3.6 * u
            out.append(f'<polygon points="{x:.2f},{y - r:.2f} {x + r:.2f},{y:.2f} {x:.2f},{y + r:.2f} {x - r:.2f},{y:.2f}" '
                       f'fill="{border}" stroke="#1b1f27" stroke-width="{0.8 * u:.2f}"/>')
    elif style == "icon":
        disc = e.get("disc")
        size = 84 * u
        if disc:
            out.append(f'<circle cx="{cx}" cy="{cy}" r="{46 * u:.2f}" fill="{disc}" stroke="{shade(disc, -0.45)}" '
                       f'stroke-width="{3 * u:.2f}"/>')
            size = 62 * u
        out.append(icon_svg(ic, cx - size / 2, cy - size / 2, size, tint))
    elif style == "item":
        grade = e.get("grade", 1)
        back = ["#4a4f58", "#5f7688", "#3f8a4a", "#2e6bc6", "#8a3fc4", "#d9831a"][max(0, min(grade, 5))]
        out.append(f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{shade(back, 0.3)}"/>'
                   f'<stop offset="1" stop-color="{shade(back, -0.35)}"/></linearGradient></defs>')
        out.append(f'<rect x="{3 * u:.2f}" y="{3 * u:.2f}" width="{w - 6 * u:.2f}" height="{h - 6 * u:.2f}" rx="{14 * u:.2f}" '
                   f'fill="url(#g)" stroke="{shade(back, -0.55)}" stroke-width="{3 * u:.2f}"/>')
        size = 66 * u
        out.append(icon_svg(ic, cx - size / 2, cy - size / 2 - (4 * u if grade > 0 else 0), size, tint))
        if grade > 0:
            out.append(stars(min(grade, 5), cx, h - 12 * u, 5 * u, "#ffd23f"))
    elif style == "building":
        out.append(f'<ellipse cx="{cx}" cy="{h - 16 * u:.2f}" rx="{44 * u:.2f}" ry="{12 * u:.2f}" fill="#5a4a32" '
                   f'opacity="0.55"/>')
        size = 80 * u
        out.append(icon_svg(ic, cx - size / 2, cy - size / 2 - 6 * u, size, tint))
        if "mark" in e:
            out.append(f'<rect x="{cx - 3 * u:.2f}" y="{cy - 4 * u:.2f}" width="{6 * u:.2f}" height="{16 * u:.2f}" fill="{e["mark"]}"/>'
                       f'<rect x="{cx - 8 * u:.2f}" y="{cy + 1 * u:.2f}" width="{16 * u:.2f}" height="{6 * u:.2f}" fill="{e["mark"]}"/>')
        if e.get("stars"):
            out.append(stars(e["stars"], cx, h - 10 * u, 5.5 * u, "#ffd23f"))
    elif style == "badge":
        r = 44 * u
        out.append(f'<g fill="{tint}" stroke="{shade(tint, -0.5)}" stroke-width="{3.5 * u:.2f}" stroke-linejoin="round">'
                   f'{polygon_shape(e.get("shape", "circle"), cx, cy, r)}</g>')
        label = e.get("label", "")
        size = {1: 48, 2: 40, 3: 30}.get(len(label), 22) * u
        colour = "#ffffff" if luma(tint) < 0.6 else "#1b1f27"
        out.append(text(label, cx, cy, size, colour, outline=shade(tint, -0.55)))
    elif style == "panel":
        colour = tint
        radius = e.get("radius", 16) * u
        if e.get("shape") == "ribbon":
            notch = 14 * u
            path = (f"M{2 * u},{18 * u} H{w - 2 * u} L{w - notch},{cy} L{w - 2 * u},{h - 18 * u} H{2 * u} "
                    f"L{notch},{cy} Z")
            out.append(f'<path d="{path}" fill="{colour}" stroke="{shade(colour, -0.45)}" stroke-width="{3 * u:.2f}" '
                       f'stroke-linejoin="round"/>')
            out.append(f'<path d="M{notch + 4 * u},{24 * u} H{w - notch - 4 * u}" stroke="{shade(colour, 0.4)}" '
                       f'stroke-width="{2 * u:.2f}"/>')
        else:
            top, bottom = (0.25, -0.2)
            if e.get("shade") == "down":
                top, bottom = (-0.1, -0.4)
            elif e.get("shade") == "up":
                top, bottom = (0.4, 0.0)
            out.append(f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{shade(colour, top)}"/>'
                       f'<stop offset="1" stop-color="{shade(colour, bottom)}"/></linearGradient></defs>')
            out.append(f'<rect x="{2 * u:.2f}" y="{2 * u:.2f}" width="{w - 4 * u:.2f}" height="{h - 4 * u:.2f}" '
                       f'rx="{radius:.2f}" fill="url(#g)" stroke="{shade(colour, -0.45)}" stroke-width="{3 * u:.2f}"/>')
            out.append(f'<rect x="{8 * u:.2f}" y="{6 * u:.2f}" width="{w - 16 * u:.2f}" height="{4 * u:.2f}" rx="{2 * u:.2f}" '
                       f'fill="#ffffff" opacity="0.28"/>')
    elif style == "ground":
        colour = tint
        out.append(f'<rect width="{w}" height="{h}" fill="{colour}"/>')
        rnd = seeded(key)
        dark, light = shade(colour, -0.18), shade(colour, 0.16)
        for i in range(26):
            x, y, r = next(rnd) * w, next(rnd) * h, (1.2 + 2.4 * next(rnd)) * u
            out.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r:.2f}" fill="{dark if i % 2 else light}" opacity="0.7"/>')
        if e.get("wall"):
            stone = shade(colour, -0.35)
            for row in range(3):
                y = h - (row + 1) * 12 * u
                off = 0 if row % 2 == 0 else 10 * u
                x = -off
                while x < w:
                    out.append(f'<rect x="{x + u:.2f}" y="{y + u:.2f}" width="{18 * u:.2f}" height="{10 * u:.2f}" '
                               f'rx="{1.5 * u:.2f}" fill="{stone}" stroke="{shade(colour, -0.55)}" stroke-width="{u:.2f}"/>')
                    x += 20 * u
        if ic:
            size = 56 * u
            out.append(icon_svg(ic, cx - size / 2, cy - size / 2 - (8 * u if e.get("wall") else 0), size,
                                shade(colour, 0.45), outline=None, opacity=0.6))
        if e.get("border"):
            out.append(f'<rect x="{2 * u:.2f}" y="{2 * u:.2f}" width="{w - 4 * u:.2f}" height="{h - 4 * u:.2f}" fill="none" '
                       f'stroke="{e["border"]}" stroke-width="{4 * u:.2f}"/>')
        if e.get("dashed"):
            out.append(f'<rect x="{8 * u:.2f}" y="{8 * u:.2f}" width="{w - 16 * u:.2f}" height="{h - 16 * u:.2f}" rx="{6 * u:.2f}" '
                       f'fill="none" stroke="{shade(colour, 0.5)}" stroke-width="{3 * u:.2f}" stroke-dasharray="{8 * u:.2f} {6 * u:.2f}"/>')
    elif style == "text":
        label = e.get("label", "")
        size = {1: 80, 2: 60, 3: 44}.get(len(label), 32) * u
        out.append(text(label, cx, cy, size, tint))
    return "".join(out)


def svg_document(key, e, palette, icons, w, h):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'{draw(key, e, palette, icons, w, h)}</svg>\n')


def rasterise(rsvg, svg, w, h):
    done = subprocess.run([rsvg, "-w", str(w), "-h", str(h), "-f", "png"], input=svg.encode("utf-8"),
                          capture_output=True, check=False)
    if done.returncode != 0 or not done.stdout:
        return None, done.stderr.decode("utf-8", "replace").strip()
    return done.stdout, ""


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def inputs(args):
    manifest = load_json(args.manifest)
    mapping = load_json(args.mapping)
    icon_doc = load_json(args.icons)
    icons = icon_doc.get("icons", {})
    entries = expand(mapping)
    return manifest, mapping, icons, entries


def cmd_render(args):
    manifest, mapping, icons, entries = inputs(args)
    bad = problems(entries, icons, args.shipped)
    if bad:
        fail("mapping problems:\n  " + "\n  ".join(bad))
    rsvg = shutil.which(args.rsvg) or fail(f"{args.rsvg} not found (Debian package librsvg2-bin)")
    jobs = []
    missing = []
    for key, w, h in manifest_pictures(manifest):
        e = entries.get(key)
        if e is None:
            missing.append(key)
            continue
        if e["style"] == "shipped":
            continue
        jobs.append((key, int(w), int(h), svg_document(key, e, mapping["palette"], icons, int(w), int(h))))
    written = 0
    made = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = pool.map(lambda j: (j[0], rasterise(rsvg, j[3], j[1], j[2])), jobs)
        for key, (png, why) in results:
            if png is None:
                fail(f"{key}: rsvg-convert failed: {why}")
            path = os.path.join(args.out, key + ".png")
            written += write_if_changed(path, png)
            made.append(key + ".png")
    # Pictures written before and made no more are removed.
    made_set = set(made)
    try:
        with open(args.list, encoding="utf-8") as f:
            before = [line.strip() for line in f if line.strip()]
    except OSError:
        before = []
    for rel in before:
        if rel not in made_set and ".." not in rel.split("/"):
            try:
                os.remove(os.path.join(args.out, rel))
            except OSError:
                pass
    write_if_changed(args.list, ("\n".join(sorted(made)) + "\n").encode("utf-8"))
    for key in missing:
        print(f"render_pictures: no picture mapped for {key} (the window shows its placeholder)", file=sys.stderr)
    print(f"render_pictures: {len(made)} pictures ({written} changed) in {args.out}")
    return 0


def cmd_check(args):
    manifest, _, icons, entries = inputs(args)
    bad = problems(entries, icons, args.shipped)
    keys = {k for k, _, _ in manifest_pictures(manifest)}
    bad += [f"{k}: no picture mapped" for k in sorted(keys - set(entries))]
    bad += [f"{k}: mapped but not in the manifest" for k in sorted(set(entries) - keys)]
    for line in bad:
        print("render_pictures: " + line, file=sys.stderr)
    print(f"render_pictures: {len(keys)} keys, {len(bad)} problems")
    return 1 if bad else 0


def cmd_vendor(args):
    source = load_json(os.path.join(args.package, "icons.json"))
    info = load_json(os.path.join(args.package, "info.json"))
    package = load_json(os.path.join(args.package, "package.json"))
    entries = expand(load_json(args.mapping))
    wanted = sorted({e["icon"] for e in entries.values() if "icon" in e})
    icons = {}
    for name in wanted:
        if name in source["icons"]:
            icons[name] = source["icons"][name]
            continue
        alias = source.get("aliases", {}).get(name)
        if alias and set(alias) == {"parent"} and alias["parent"] in source["icons"]:
            icons[name] = source["icons"][alias["parent"]]
            continue
        fail(f"no icon {name} in the package")
    doc = {
        "prefix": source.get("prefix"),
        "package": f"{package['name']}@{package['version']}",
        "info": info,
        "width": source.get("width", 512),
        "height": source.get("height", 512),
        "icons": {},
    }
    for name in wanted:
        icon = dict(icons[name])
        for k in ("width", "height"):
            icon.setdefault(k, doc[k])
        doc["icons"][name] = icon
    text = json.dumps(doc, indent=1, sort_keys=True, ensure_ascii=False) + "\n"
    write_if_changed(args.out, text.encode("utf-8"))
    print(f"render_pictures: {len(wanted)} icons of {len(source['icons'])} written to {args.out}")
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="verb", required=True)
    for verb in ("render", "check"):
        s = sub.add_parser(verb)
        s.add_argument("--manifest", required=True)
        s.add_argument("--mapping", required=True)
        s.add_argument("--icons", required=True)
        s.add_argument("--shipped", help="folder of shipped pictures (content/sprites)")
        if verb == "render":
            s.add_argument("--out", required=True)
            s.add_argument("--list", required=True)
            s.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
            s.add_argument("--rsvg", default="rsvg-convert")
    s = sub.add_parser("vendor")
    s.add_argument("--package", required=True, help="unpacked @iconify-json/game-icons package folder")
    s.add_argument("--mapping", required=True)
    s.add_argument("--out", required=True)
    args = p.parse_args()
    return {"render": cmd_render, "check": cmd_check, "vendor": cmd_vendor}[args.verb](args)


if __name__ == "__main__":
    sys.exit(main())

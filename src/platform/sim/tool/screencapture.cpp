// screencapture [-x] [-o] [-t png] [-l<window>] [-R x,y,w,h] FILE: pictures of
// the simulated desktop. Draws the desktop picture over every screen and the
// windows of `.sim/screens.json` as filled rectangles, back to front. Without
// Screen Recording access the windows of other applications are left out, as
// macOS does. Without -l or -R it takes the primary screen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/sim/display_state.h"
#include "platform/sim/png.h"
#include "platform/sim/tool/tool.h"

namespace vk::simtool {

namespace {

using sim::Image;

// Paints a capture in memory and writes it out as a PNG. tool_screencapture parses the options,
// reads the display state, then sets up a Canvas covering one window, a region or the first
// screen. Rect values are in global desktop coordinates, and Canvas::each is the one place that
// turns them into pixels and clips them, so the painting methods can be given rectangles that lie
// partly or wholly outside. Paint order matters, since later calls cover earlier ones: pictures
// first, then windows.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

// Accepts exactly four comma-separated numbers, such as "10,20,300,200". Text left after the
// fourth number is refused, and so is a width or height below 1; negative x and y are allowed.
bool parse_region(const std::string& s, Rect& r) {
  double v[4];
  std::istringstream in(s);
  for (int i = 0; i < 4; ++i) {
    if (!(in >> v[i])) return false;
    if (i < 3) {
      char comma = 0;
      if (!(in >> comma) || comma != ',') return false;
    }
  }
  std::string rest;
  if (in >> rest) return false;
  r = {v[0], v[1], v[2], v[3]};
  return r.w >= 1 && r.h >= 1;
}

// Expects seven characters, a lead character and three hex pairs: "#ff8000" gives 255, 128, 0. Any
// other length gives black, and so does each pair that cannot be read.
std::array<std::uint8_t, 3> parse_color(const std::string& hex) {
  unsigned r = 0, g = 0, b = 0;
  if (hex.size() == 7) std::sscanf(hex.c_str() + 1, "%02x%02x%02x", &r, &g, &b);
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

class Canvas {
 public:
  // Rounds the area to whole pixels with at least one each way, so the image is never empty. Alpha
  // is set to 255 here because the painting methods write only the three colour channels.
  explicit Canvas(Rect area)
      : area_(area), img_(std::max(1, static_cast<int>(std::lround(area.w))),
                          std::max(1, static_cast<int>(std::lround(area.h)))) {
    for (int y = 0; y < img_.height; ++y)
      for (int x = 0; x < img_.width; ++x) img_.at(x, y)[3] = 255;
  }

  // Calls fn(pixel, global x, global y) for every pixel of `r` on the canvas.
  template <class Fn>
  void each(const Rect& r, Fn fn) {
    // Rounding outward includes pixels that are only partly covered. With the area at x = 100, a
    // rectangle from 150.4 to 160.4 covers columns 50 to 60. When it misses the canvas the start
    // is not below the end, and fn is not called. The 0.5 added below passes pixel centres.
    int x0 = std::max(0, static_cast<int>(std::floor(r.x - area_.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(r.y - area_.y)));
    int x1 = std::min(img_.width, static_cast<int>(std::ceil(r.x + r.w - area_.x)));
    int y1 = std::min(img_.height, static_cast<int>(std::ceil(r.y + r.h - area_.y)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) fn(img_.at(x, y), x + area_.x + 0.5, y + area_.y + 0.5);
  }

  void picture(const Rect& r, const std::optional<Image>& pic) {
    if (!pic || pic->width == 0) {
      each(r, [](std::uint8_t* p, double, double) { p[0] = 40, p[1] = 40, p[2] = 48; });
      return;
    }
    // The larger ratio makes the picture cover the rectangle without distortion, and the overflow
    // is cut equally on both sides. A 1000x500 picture on an 800x800 screen gets scale 1.6, is
    // 1600 wide and starts at -400, so the pixel centre at 0.5 samples column 250.
    double scale = std::max(r.w / pic->width, r.h / pic->height);
    double ox = r.x + (r.w - pic->width * scale) / 2, oy = r.y + (r.h - pic->height * scale) / 2;
    each(r, [&](std::uint8_t* p, double gx, double gy) {
      // The clamp keeps edge pixels, which each may place slightly outside the rectangle, within
      // the source image.
      int sx = std::clamp(static_cast<int>((gx - ox) / scale), 0, pic->width - 1);
      int sy = std::clamp(static_cast<int>((gy - oy) / scale), 0, pic->height - 1);
      const auto* s = pic->at(sx, sy);
      p[0] = s[0], p[1] = s[1], p[2] = s[2];
    });
  }

  // Blends each channel linearly: 40 under 200 at alpha 0.25 becomes 80. An alpha of 0 leaves the
  // pixel unchanged.
  void fill(const Rect& r, std::array<std::uint8_t, 3> c, double alpha) {
    each(r, [&](std::uint8_t* p, double, double) {
      for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::lround(p[i] * (1 - alpha) + c[i] * alpha));
    });
  }

  // A window composited with its alpha value: one being shown at almost
  // none (the popup while it is measured) leaves what is behind it.
  void window(const sim::SimWindow& w) {
    Rect r{w.x, w.y, w.w, w.h};
    auto c = parse_color(w.color);
    if (w.kind == "menubar" || w.kind == "dock") {
      fill(r, c, 0.7 * w.alpha);
      return;
    }
    fill(r, c, w.alpha);
    // A strip 15 percent darker than the body marks the top of the window. It is painted after the
    // body, and its height is limited so that it does not run past a window lower than 28.
    std::array<std::uint8_t, 3> bar{static_cast<std::uint8_t>(c[0] * 0.85), static_cast<std::uint8_t>(c[1] * 0.85),
                                    static_cast<std::uint8_t>(c[2] * 0.85)};
    fill({r.x, r.y, r.w, std::min(28.0, r.h)}, bar, w.alpha);
  }

  const Image& image() const { return img_; }

 private:
  Rect area_;
  Image img_;
};

// An empty path or a file that cannot be opened gives no picture; Canvas::picture then paints dark
// grey, so the capture still goes on.
std::optional<Image> load_picture(const Context& ctx, const std::string& mac_path) {
  if (mac_path.empty()) return std::nullopt;
  std::ifstream in(ctx.host(mac_path), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return sim::decode_image(bytes);
}

// All three conditions must hold, so menu bar and Dock entries stay visible without access, as do
// the program's own windows.
bool hidden_without_access(const sim::DisplayState& s, const sim::SimWindow& w) {
  return !s.granted && !w.own && w.kind == "window";
}

}  // namespace

int tool_screencapture(const Context& ctx, const Args& args) {
  std::optional<std::uint32_t> window;
  std::optional<Rect> region;
  std::string file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& a = args[i];
    if (a == "-x" || a == "-o" || a == "-C") continue;
    if (a == "-t") {
      if (++i >= args.size() || args[i] != "png") {
        std::cerr << "screencapture: only png is supported here\n";
        return 1;
      }
      continue;
    }
    if (a.starts_with("-l")) {
      // The number may be attached ("-l42") or be the next argument ("-l 42"). An empty string
      // needs its own test, because strtoul stops at its terminator and would pass it as window 0.
      std::string n = a.size() > 2 ? a.substr(2) : (++i < args.size() ? args[i] : "");
      char* end = nullptr;
      unsigned long v = std::strtoul(n.c_str(), &end, 10);
      if (n.empty() || *end) {
        std::cerr << "screencapture: invalid window id\n";
        return 1;
      }
      window = static_cast<std::uint32_t>(v);
      continue;
    }
    if (a == "-R") {
      Rect r;
      if (++i >= args.size() || !parse_region(args[i], r)) {
        std::cerr << "screencapture: invalid rect\n";
        return 1;
      }
      region = r;
      continue;
    }
    if (a.starts_with("-")) {
      std::cerr << "screencapture: illegal option -- " << a.substr(1) << "\n";
      return 1;
    }
    file = a;
  }
  if (file.empty()) {
    std::cerr << "usage: screencapture [-x] [-o] [-t png] [-l<windowid>] [-R x,y,w,h] file\n";
    return 1;
  }

  std::ifstream in(ctx.root / ".sim" / sim::kDisplayStateFile);
  std::stringstream text;
  text << in.rdbuf();
  auto state = sim::display_state_from_json(text.str());
  if (!state || state->screens.empty()) {
    std::cerr << "screencapture: no display\n";
    return 1;
  }
  auto picture = load_picture(ctx, state->wallpaper);

  std::optional<Image> out;
  // A window id takes precedence over a region. The canvas is exactly the window's rectangle and
  // nothing behind it is painted, so a translucent window blends with black.
  if (window) {
    auto it = std::find_if(state->windows.begin(), state->windows.end(),
                           [&](const sim::SimWindow& w) { return w.number == *window; });
    if (it == state->windows.end() || hidden_without_access(*state, *it)) {
      std::cerr << "screencapture: could not create image from window\n";
      return 1;
    }
    Canvas canvas({it->x, it->y, it->w, it->h});
    if (it->kind == "wallpaper") {
      canvas.picture({it->x, it->y, it->w, it->h}, picture);
    } else {
      canvas.window(*it);
    }
    out = canvas.image();
  } else {
    // Screen frames go through top_left to share the coordinates of windows and regions; a frame
    // used directly would not line up with them.
    auto primary = state->top_left(state->screens.front().frame);
    Rect area = region ? *region : Rect{primary.x, primary.y, primary.w, primary.h};
    Canvas canvas(area);
    for (const auto& s : state->screens) {
      auto f = state->top_left(s.frame);
      canvas.picture({f.x, f.y, f.w, f.h}, picture);
    }
    // The list runs front to back, so it is walked in reverse to let front windows cover those
    // behind. Wallpaper entries are skipped because the pictures are already painted, and they
    // would hide them as flat rectangles.
    for (auto it = state->windows.rbegin(); it != state->windows.rend(); ++it) {
      if (it->kind == "wallpaper" || it->kind == "backstop" || hidden_without_access(*state, *it)) continue;
      canvas.window(*it);
    }
    out = canvas.image();
  }

  auto png = sim::encode_png(*out);
  if (!png) {
    std::cerr << "screencapture: cannot encode the image\n";
    return 1;
  }
  // The output is opened, and so truncated, only after encoding has succeeded; earlier failures
  // leave an existing file as it was.
  std::ofstream f(ctx.host(file), std::ios::binary | std::ios::trunc);
  if (!f) {
    std::cerr << "screencapture: cannot write " << file << "\n";
    return 1;
  }
  f.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  return f ? 0 : 1;
}

}  // namespace vk::simtool

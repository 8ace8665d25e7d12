// Gates that fit the order and gates that do not, seen through simulations of the two common
// red-green colour blindnesses (Machado, Oliveira and Fernandes 2009, full severity) on a real
// frame of play: with the colour-blind palette their frames stay far apart in CIELAB.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "AppRun.h"
#include "engine/store/Store.h"
#include "gl/Screenshot.h"

namespace df::app::test {
namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Linear-RGB matrices of the simulation, severity 1.
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kNone{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// sRGB (0..1) as seen through `m`, in CIELAB (D65).
Rgb Lab(const Rgb& srgb, const Matrix& m) {
  const Rgb lin{Linear(srgb[0]), Linear(srgb[1]), Linear(srgb[2])};
  Rgb seen{};
  for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  const Rgb xyz{(0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047,
                0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2],
                (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883};
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(xyz[1]) - 16, 500 * (f(xyz[0]) - f(xyz[1])), 200 * (f(xyz[1]) - f(xyz[2]))};
}

double DeltaE(const Rgb& a, const Rgb& b, const Matrix& m) {
  const Rgb la = Lab(a, m), lb = Lab(b, m);
  return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

// The mean colour of the frame's pixels whose hue is `paint`'s (the frame is lit, so only the
// direction of the colour is compared), with how many there were.
std::pair<Rgb, int> MeanOf(const gl::PixelImage& image, const Rgb& paint) {
  const double norm = std::hypot(paint[0], paint[1], paint[2]);
  Rgb sum{};
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto p = image.At(x, y);
      const Rgb c{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
      const double len = std::hypot(c[0], c[1], c[2]);
      if (len < 0.4 * norm) continue;
      const double cosine = (c[0] * paint[0] + c[1] * paint[1] + c[2] * paint[2]) / (len * norm);
      if (cosine < 0.997) continue;
      for (int i = 0; i < 3; ++i) sum[i] += c[i];
      ++n;
    }
  }
  if (n) for (double& s : sum) s /= n;
  return {sum, n};
}

class ColourBlindRun : public AppRun {
 protected:
  // A frame of the autopilot's run with gates of both kinds in view.
  gl::PixelImage Frame(bool colourBlind) {
    fs::create_directories(dir / "data");
    {
      auto store = Store::Open(dir / "data" / "prefs.db");
      store->SetInt("ColourBlind", colourBlind ? 1 : 0);
      store->EndFrame();
      store->Flush();
    }
    const fs::path shot = dir / (colourBlind ? "colour_blind.png" : "default.png");
    const Result r = RunApp("--headless --autoplay " + DataDir() + " --seconds 8.2 --screenshot 8:'" + shot.string() + "'",
                            "ASAN_OPTIONS=detect_leaks=0 env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.code, 0) << r.err;
    return gl::Screenshot::LoadPng(shot);
  }
};

TEST_F(ColourBlindRun, FitAndNoFitFramesStayApartUnderBothSimulations) {
  struct Palette {
    bool colourBlind;
    Rgb fit, wrong;
  };
  for (const Palette& p : {Palette{false, {0.25, 0.85, 0.35}, {0.9, 0.25, 0.22}},
                           Palette{true, {0.1, 0.45, 1.0}, {1.0, 0.65, 0.05}}}) {
    const gl::PixelImage image = Frame(p.colourBlind);
    ASSERT_EQ(image.width, 540);
    const auto [fit, fitPixels] = MeanOf(image, p.fit);
    const auto [wrong, wrongPixels] = MeanOf(image, p.wrong);
    ASSERT_GT(fitPixels, 300) << "a fitting gate's frame in view";
    ASSERT_GT(wrongPixels, 300) << "a gate's frame that does not fit in view";
    const double normal = DeltaE(fit, wrong, kNone);
    const double deutan = DeltaE(fit, wrong, kDeuteranopia);
    const double protan = DeltaE(fit, wrong, kProtanopia);
    std::printf("%s palette: delta E %.1f, deuteranopia %.1f, protanopia %.1f\n",
                p.colourBlind ? "colour-blind" : "default", normal, deutan, protan);
    EXPECT_GE(normal, 40.0);
    if (p.colourBlind) {
      EXPECT_GE(deutan, 40.0);
      EXPECT_GE(protan, 40.0);
    } else {
      EXPECT_LT(deutan, 40.0) << "the default palette is the one that needs the setting";
    }
  }
}

}  // namespace
}  // namespace df::app::test

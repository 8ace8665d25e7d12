// Generated textures: the three letter textures must read apart by colour, brightness and
// pattern (players who cannot tell the hues apart still see different patterns), and the
// reserved names resolve from data files like any texture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

struct Summary {
  Vec3 mean{0.0f};    // average colour, 0..255
  float luma = 0.0f;  // average brightness, 0..255
};

Summary Summarise(const Texture& t) {
  Summary s;
  const auto& px = t.pixels();
  const std::size_t n = px.size() / 4;
  for (std::size_t i = 0; i < px.size(); i += 4) s.mean += Vec3(px[i], px[i + 1], px[i + 2]);
  s.mean /= static_cast<float>(n);
  s.luma = 0.299f * s.mean.r + 0.587f * s.mean.g + 0.114f * s.mean.b;
  return s;
}

// Which pixels are brighter than the texture's own average: the pattern, whatever its colours.
std::vector<bool> BrightMask(const Texture& t) {
  const float luma = Summarise(t).luma;
  std::vector<bool> mask;
  const auto& px = t.pixels();
  for (std::size_t i = 0; i < px.size(); i += 4) {
    mask.push_back(0.299f * px[i] + 0.587f * px[i + 1] + 0.114f * px[i + 2] > luma);
  }
  return mask;
}

TEST(GeneratedTexture, LettersDifferInColourBrightnessAndPattern) {
  const std::array<std::shared_ptr<const Texture>, 3> letters = {
      Texture::Load("gen:letter_A"), Texture::Load("gen:letter_B"), Texture::Load("gen:letter_C")};
  for (const auto& t : letters) {
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->generated());
    ASSERT_EQ(t->pixels().size(), static_cast<std::size_t>(t->width() * t->height() * 4)) << t->name();
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      const Summary a = Summarise(*letters[i]), b = Summarise(*letters[j]);
      const std::string pair = letters[i]->name() + " / " + letters[j]->name();
      EXPECT_GT(glm::length(a.mean - b.mean), 60.0f) << pair;
      EXPECT_GT(std::abs(a.luma - b.luma), 12.0f) << pair;
      const auto ma = BrightMask(*letters[i]), mb = BrightMask(*letters[j]);
      int differ = 0;
      for (std::size_t k = 0; k < ma.size(); ++k) differ += ma[k] != mb[k];
      EXPECT_GT(differ, static_cast<int>(ma.size() / 4)) << pair << ": patterns too alike";
    }
  }
  // The letter itself is drawn large: white ink in the middle of the texture.
  for (const auto& t : letters) {
    int white = 0;
    const auto& px = t->pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) white += px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
    EXPECT_GT(white, t->width() * t->height() / 12) << t->name();
  }
}

TEST(GeneratedTexture, UiShapesAndNames) {
  const auto circle = Texture::Generated("gen:circle");
  ASSERT_TRUE(circle);
  const int n = circle->width();
  auto alpha = [&](int x, int y) { return circle->pixels()[4 * (y * n + x) + 3]; };
  EXPECT_EQ(alpha(n / 2, n / 2), 255);
  EXPECT_EQ(alpha(0, 0), 0);  // outside the disc
  const auto glow = Texture::Generated("gen:glow");
  ASSERT_TRUE(glow);
  const int g = glow->width();
  EXPECT_GT(glow->pixels()[4 * (g / 2 * g + g / 2) + 3], glow->pixels()[4 * (g / 2 * g + g / 8) + 3]);
  EXPECT_EQ(Texture::Load("gen:white")->pixels().front(), 255);

  for (const std::string& name : Texture::GeneratedNames()) EXPECT_EQ(Texture::Load(name)->name(), name);
  EXPECT_EQ(Texture::Generated("gen:letter_D"), nullptr);
  try {
    (void)Texture::Load("gen:letter_D");
    ADD_FAILURE() << "an unknown generated name loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "gen:letter_D");
    EXPECT_NE(e.message.find("gen:letter_A"), std::string::npos) << e.what();
  }
}

TEST(GeneratedTexture, SolidHoldsItsColourInEveryPixel) {
  const auto solid = Texture::Solid({1, 0.5f, 0, 0.25f}, 3, 2);
  ASSERT_EQ(solid->pixels().size(), 24u);
  for (std::size_t i = 0; i < 24; i += 4) {
    EXPECT_EQ(solid->pixels()[i], 255);
    EXPECT_EQ(solid->pixels()[i + 1], 128);
    EXPECT_EQ(solid->pixels()[i + 2], 0);
    EXPECT_EQ(solid->pixels()[i + 3], 64);
  }
}

}  // namespace
}  // namespace df

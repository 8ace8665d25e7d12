// Textures, and how scenes write meshes, textures and materials: the codecs on their own and
// the registered components in a real scene file.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderRegistration.h"
#include "tests/engine/scene/AssetFolderKit.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"

namespace df {
namespace {

namespace fs = std::filesystem;

// Checks how textures load and how meshes, textures and materials are read from JSON, first
// through the field codecs alone and then through a whole scene. The PNG files are built in memory
// by GreyPng, with this checksum closing each chunk, and written to a temporary asset folder that
// SetUp makes the root before a test loads anything. Parse runs both steps of a codec, reading the
// JSON and then applying the result, while ParseError runs only the first and hands back the error
// it raised.
std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is mixed in only when the bit shifted out was 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A valid RGBA PNG of one grey colour: its pixels in one stored (uncompressed) deflate block.
std::vector<unsigned char> GreyPng(std::uint32_t width, std::uint32_t height) {
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [](std::vector<unsigned char>& v, std::uint32_t x) {
    // PNG numbers go highest byte first, so a width of 4 is written as 0, 0, 0, 4.
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<unsigned char>(x >> s));
  };
  auto chunk = [&](const char* type, const std::vector<unsigned char>& body) {
    // The length counts the body alone, whereas the checksum below covers the four type letters as
    // well.
    be32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    be32(out, Crc32(typed.data(), typed.size()));
  };
  std::vector<unsigned char> header;
  be32(header, width);
  be32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk("IHDR", header);
  std::vector<unsigned char> raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    // The filter byte comes before every row, so a 4 x 2 picture takes 2 * (1 + 4 * 4) = 34 raw
    // bytes.
    raw.push_back(0);  // row filter: none
    for (std::uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), {128, 128, 128, 255});
  }
  // Adler-32 over the uncompressed bytes, which the zlib stream must end with; s1 starts at 1, not
  // 0.
  std::uint32_t s1 = 1, s2 = 0;
  for (unsigned char c : raw) {
    s1 = (s1 + c) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  // A stored block holds at most 65535 bytes, which bounds the pictures this can make. The largest
  // one used here, 4097 x 1, needs 1 + 4 * 4097 = 16389.
  const auto len = static_cast<std::uint16_t>(raw.size());
  // Two bytes of zlib header, one marking a final stored block, then the length and its
  // complement, low byte first. For 34 raw bytes those four are 22 00 DD FF in hex.
  std::vector<unsigned char> z = {0x78, 0x01, 0x01, static_cast<unsigned char>(len & 0xFF),
                                  static_cast<unsigned char>(len >> 8),
                                  static_cast<unsigned char>(~len & 0xFF),
                                  static_cast<unsigned char>((~len >> 8) & 0xFF)};
  z.insert(z.end(), raw.begin(), raw.end());
  // The sum goes highest byte first again, unlike the block length above.
  be32(z, (s2 << 16) | s1);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

// Ignores references and returns an empty template; the values parsed through it here contain
// neither.
class ParseOnly final : public ParseContext {
 public:
  void RequireRef(int, std::string, std::function<bool(const ClassInfo&)>, bool) override {}
  Template LoadTemplate(const std::string&) override { return {}; }
};
// Answers null for every id, which is enough for values that point at no scene object.
class NoObjects final : public ResolveContext {
 public:
  GameObject* ObjectFor(int) const override { return nullptr; }
  Component* ComponentFor(int) const override { return nullptr; }
};

// FieldCodec's Parse only checks the JSON and returns a function; calling that function is what
// fills the value.
template <class V>
V Parse(const char* json) {
  ParseOnly parse;
  V value{};
  FieldCodec<V>::Parse(nlohmann::json::parse(json), parse)(value, NoObjects());
  return value;
}
// Stops before the apply step, so an error returned from here was raised while reading the JSON
// and not while filling in a value.
template <class V>
FieldError ParseError(const char* json) {
  ParseOnly parse;
  try {
    (void)FieldCodec<V>::Parse(nlohmann::json::parse(json), parse);
  } catch (const FieldError& e) {
    return e;
  }
  // ADD_FAILURE records the failure but does not leave the function, so an empty error is still
  // needed as the result.
  ADD_FAILURE() << json << " accepted";
  return FieldError("");
}

// An asset folder of its own with textures/grey.png (4 x 2), textures/fake.png (not a PNG) and
// textures/wide.png (one pixel wider than a picture may be).
class RenderDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so it needs a writable string, and it creates a
    // folder with a unique name for each test.
    std::string pattern = (fs::temp_directory_path() / "df_render_XXXXXX").string();
    root = mkdtemp(pattern.data());
    fs::create_directories(root / "textures");
    const auto png = GreyPng(4, 2);
    std::ofstream(root / "textures/grey.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(root / "textures/fake.png") << "GIF89a, not really";
    // One pixel high, so the picture breaks only the width limit and its data still fits a single
    // stored block.
    const auto wide = GreyPng(Texture::kMostSide + 1, 1);
    std::ofstream(root / "textures/wide.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(wide.data()), static_cast<std::streamsize>(wide.size()));
    Assets::SetRoot(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(RenderDataTest, TextureReadsItsSizeAndIsShared) {
  const auto grey = Texture::Load("textures/grey.png");
  EXPECT_EQ(grey->width(), 4);
  EXPECT_EQ(grey->height(), 2);
  EXPECT_FALSE(grey->generated());
  // Pointer equality: a second load of the same path returns the same texture object.
  EXPECT_EQ(Texture::Load("textures/grey.png"), grey);

  struct Case {
    const char* path;
    const char* message;
  };
  // The third case names the folder itself, which exists but must be reported as unreadable like a
  // file that does not.
  for (const Case c : {Case{"textures/fake.png", "not a PNG image"}, Case{"textures/none.png", "cannot read"},
                       Case{"textures", "cannot read"}, Case{"textures/wide.png", "at most 4096"}}) {
    try {
      (void)Texture::Load(c.path);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, c.path);
      EXPECT_NE(e.message.find(c.message), std::string::npos) << e.what();
    }
  }
  const auto solid = Texture::Solid({1, 0, 0, 1}, 2, 3);
  EXPECT_TRUE(solid->generated());
  EXPECT_EQ(solid->color(), Vec4(1, 0, 0, 1));
  EXPECT_EQ(solid->width() * solid->height(), 6);
}

TEST_F(RenderDataTest, MeshAndTextureFieldsAcceptNamesPathsAndNull) {
  // Compared by pointer, so the name must lead to the one shared primitive and not to an equal
  // mesh.
  EXPECT_EQ(Parse<std::shared_ptr<const Mesh>>("\"capsule\""), Mesh::Primitive(MeshKind::Capsule));
  EXPECT_EQ(Parse<std::shared_ptr<const Mesh>>("null"), nullptr);
  // A wrong name is answered with the list of names that would have worked.
  EXPECT_NE(std::string(ParseError<std::shared_ptr<const Mesh>>("\"cube\"").what()).find("box, sphere"),
            std::string::npos);
  (void)ParseError<std::shared_ptr<const Mesh>>("3");

  EXPECT_EQ(Parse<std::shared_ptr<const Texture>>("\"textures/grey.png\"")->width(), 4);
  EXPECT_EQ(Parse<std::shared_ptr<const Texture>>("null"), nullptr);
  (void)ParseError<std::shared_ptr<const Texture>>("\"gen:letter_Z\"");
}

// A texture file that cannot be used shows as the magenta stand-in, with one error naming the
// file, and the scene goes on loading.
TEST_F(RenderDataTest, UnusableTextureFilesFallBackToMagentaWithOneError) {
  // The errors below are expected, so they are kept off the terminal; they still count in
  // ErrorCount, which the test relies on.
  Log::SetStderrLevel(LogLevel::Silent);
  for (const char* json : {"\"textures/none.png\"", "\"textures/fake.png\"", "\"textures\""}) {
    // Read anew for each case because the counter runs on, so only the difference shows that
    // exactly one error was logged.
    const int errors = Log::ErrorCount();
    EXPECT_EQ(Parse<std::shared_ptr<const Texture>>(json), Texture::Missing()) << json;
    EXPECT_EQ(Log::ErrorCount(), errors + 1) << json;
  }
  const auto m = Parse<std::shared_ptr<Material>>(R"({"texture": "textures/fake.png"})");
  EXPECT_EQ(m->mainTexture, Texture::Missing());
  const auto& px = Texture::Missing()->pixels();
  // Sixteen bytes are four pixels of four channels each.
  ASSERT_EQ(px.size(), 16u);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 255);
  Log::SetStderrLevel(LogLevel::Info);
}

// A texture named outside the asset folder is bad data, not a missing picture: a load error of
// the field, with nothing read. One inside keeps where it lies on disk for the renderer.
TEST_F(RenderDataTest, ATextureOutsideTheAssetFolderIsALoadErrorNotAStandIn) {
  test::AssetFolder folder;
  for (const test::RefusedName& r : folder.RefusedNames()) {
    SCOPED_TRACE(r.label);
    // dump() adds the quotes and escapes, so the result is a complete JSON string that can stand
    // alone or be placed inside the material object.
    const std::string name = nlohmann::json(r.name).dump();
    const std::string material = R"({"texture": )" + name + "}";
    // Each refused name is tried as a texture field and again nested in a material, which must
    // report the same reason.
    for (const std::string& what :
         {std::string(ParseError<std::shared_ptr<const Texture>>(name.c_str()).what()),
          std::string(ParseError<std::shared_ptr<Material>>(material.c_str()).what())}) {
      EXPECT_NE(what.find("texture \""), std::string::npos) << what;
      EXPECT_NE(what.find(r.words), std::string::npos) << what;
    }
  }
  const auto png = GreyPng(2, 2);
  folder.Write("textures/g.png", std::string(png.begin(), png.end()));
  // A link's relative target counts from the folder that holds the link, so this one leads from
  // links to textures and stays inside the root. The texture must report the real file, not the
  // link.
  fs::create_symlink("../textures/g.png", folder.root() / "links" / "g.png");
  EXPECT_EQ(Texture::Load("links/g.png")->file(), fs::canonical(folder.root() / "textures" / "g.png"));
}

TEST_F(RenderDataTest, MaterialFieldMakesOneSharedMaterialPerValue) {
  const auto m = Parse<std::shared_ptr<Material>>(R"({"color": [1, 0, 0], "texture": "textures/grey.png"})");
  EXPECT_EQ(m->color, Vec4(1, 0, 0, 1)) << "alpha defaults to 1";
  EXPECT_EQ(m->mainTexture->width(), 4);
  EXPECT_EQ(Parse<std::shared_ptr<Material>>("{}")->color, Vec4(1, 1, 1, 1));

  ParseOnly parse;
  // Parsed once and applied twice: the material belongs to the parsed value, so both targets must
  // receive the same pointer.
  const auto apply = FieldCodec<std::shared_ptr<Material>>::Parse(nlohmann::json::parse(R"({"color": [0, 1, 0, 0.5]})"), parse);
  std::shared_ptr<Material> first, second;
  apply(first, NoObjects());
  apply(second, NoObjects());
  EXPECT_EQ(first, second) << "every copy of a template shares its material";

  struct Case {
    const char* json;
    const char* where;
  };
  // The path in the error names the offending key with a leading dot, and stays empty when the
  // value as a whole is wrong, as with an array in place of an object.
  for (const Case c : {Case{R"({"shininess": 2})", ".shininess"}, Case{R"({"color": [1, 0]})", ".color"},
                       Case{R"({"texture": "gen:nothing"})", ".texture"}, Case{"[1, 0, 0]", ""}}) {
    EXPECT_EQ(ParseError<std::shared_ptr<Material>>(c.json).where, c.where) << c.json;
  }
}

TEST_F(RenderDataTest, SceneSetsTheRenderComponents) {
  // Comes before the scene text is parsed, since that text names its components by class.
  RegisterRenderComponents();
  const char* text = R"({"objects": [
    {"id": 1, "name": "Dude"},
    {"name": "Box", "components": [
      {"class": "MeshRenderer", "enabled": false,
       "fields": {"mesh": "box", "material": {"color": [1, 0, 0, 0.5], "texture": "textures/grey.png"}}}]},
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"class": "Camera", "fields": {"fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 300}},
      {"class": "CameraBrain"}]},
    {"name": "Run Camera", "components": [
      {"class": "FollowCamera", "fields": {"follow": {"ref": 1}, "lookAt": {"ref": 1},
        "offset": [0, 4, -8], "offsetSpace": "World", "damping": 0.2, "priority": 2}}]}
  ]})";
  World world;
  Engine engine(world);
  BuildScene(*ParseSceneFile(text, "scenes/render.json"), world);

  const auto* box = world.Find("Box")->GetComponent<MeshRenderer>();
  // GetComponent finds the renderer although the scene switched it off.
  EXPECT_FALSE(box->enabled());
  EXPECT_EQ(box->mesh, Mesh::Primitive(MeshKind::Box));
  EXPECT_EQ(box->renderedMaterial().color, Vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(box->renderedMaterial().mainTexture->height(), 2);
  EXPECT_EQ(Camera::main()->fieldOfView, 45.0f);
  EXPECT_EQ(Camera::main()->farClipPlane, 300.0f);
  const auto* run = world.Find("Run Camera")->GetComponent<FollowCamera>();
  // The ref is the id in the scene text, resolved to the transform of the object that carries it.
  EXPECT_EQ(run->follow.Get(), &world.Find("Dude")->transform());
  EXPECT_EQ(run->offsetSpace, FollowCamera::OffsetSpace::World);
  EXPECT_EQ(run->priority, 2);
  // The only follow camera in the world, so it is the choice as soon as the scene is built, with
  // no frame run.
  EXPECT_EQ(FollowCamera::Live(world), run);

  // BuildScene is not called here: a bad field must already fail while the text is parsed, with
  // the file and the field named in the error.
  try {
    (void)ParseSceneFile(R"({"objects": [{"name": "Bad", "components": [
        {"class": "MeshRenderer", "fields": {"mesh": "cube"}}]}]})", "scenes/bad.json");
    ADD_FAILURE() << "accepted";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "scenes/bad.json");
    EXPECT_NE(e.field.find("mesh"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace df

// The embedded web UI: every built file is served byte for byte; other paths are not.
#include "host/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace zephion {
namespace {

namespace fs = std::filesystem;

// Binary mode and stream buffer iterators keep each byte, whitespace and line ends included. A
// file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssets, EveryBuiltFileServesIdenticalBytes) {
  const fs::path dist = ZEPHION_WEB_DIST;
  ASSERT_TRUE(fs::exists(dist / "index.html")) << "web UI not built at " << dist;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dist)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // The URL is the path below dist with forward slashes: dist/icons/zephi-coin.png becomes
    // /icons/zephi-coin.png.
    const std::string url = "/" + fs::relative(e.path(), dist).generic_string();
    auto asset = find_asset(embedded_assets(), url);
    ASSERT_TRUE(asset.has_value()) << url;
    // Compared inside EXPECT_TRUE so that a mismatch prints the URL and not the contents of both
    // files.
    EXPECT_TRUE(asset->bytes == read_file(e.path())) << url;
  }
  // The loop proves that each built file is embedded; the count catches an embedded entry that has
  // no built file.
  EXPECT_EQ(files, embedded_assets().size());
}

// The paths the page and the program rely on, and the two pairs that share one content.
TEST(EmbeddedAssets, HoldsTheKnownPathsAndBundles) {
  // A path that is not found gives an empty string, so the check below fails for missing and empty
  // assets alike.
  auto bytes_of = [](const char* path) {
    auto a = find_asset(embedded_assets(), path);
    return a ? a->bytes : std::string();
  };
  for (const char* path :
       {"/index.html", "/logo.png", "/a-single--giant--minimalist-3d-isometric-cosmic-ar.png",
        "/streak-flame.svg", "/icons/zephi-coin.png", "/logo.svg", "/streak flame.svg",
        "/emblem.png", "/template-logo.svg"}) {
    EXPECT_FALSE(bytes_of(path).empty()) << path;
  }
  EXPECT_EQ(bytes_of("/streak flame.svg"), bytes_of("/streak-flame.svg"));
  EXPECT_EQ(bytes_of("/emblem.png"),
            bytes_of("/a-single--giant--minimalist-3d-isometric-cosmic-ar.png"));
  // One script and one style sheet, each named with its build hash, and named by the page.
  const std::string index = bytes_of("/index.html");
  for (const std::string ext : {".js", ".css"}) {
    std::vector<std::string> bundles;
    for (const auto& a : embedded_assets()) {
      const std::string p = a.path;
      // rfind with position 0 tests for a prefix, as it can only match at the start.
      if (p.rfind("/assets/index-", 0) == 0 && p.ends_with(ext)) bundles.push_back(p);
    }
    // Fatal, because bundles[0] is read next.
    ASSERT_EQ(bundles.size(), 1u) << ext;
    // The quotes make the page name the whole path, not a longer one that contains it.
    EXPECT_NE(index.find("\"" + bundles[0] + "\""), std::string::npos) << bundles[0];
  }
}

TEST(EmbeddedAssets, EntryPageAndLookupRules) {
  auto index = find_asset(embedded_assets(), "/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->mime_type, "text/html");
  EXPECT_NE(index->bytes.find("<title>Zephion - Play &amp; Earn</title>"), std::string::npos);
  EXPECT_EQ(find_asset(embedded_assets(), "/")->bytes, index->bytes);
  EXPECT_EQ(find_asset(embedded_assets(), "/index.html?x=1#top")->bytes, index->bytes);
  // Lookup is case-sensitive, needs the leading slash, does not list directories and does not
  // resolve "..".
  for (const char* missing :
       {"/nope.js", "/INDEX.HTML", "index.html", "/assets/", "/../index.html"}) {
    EXPECT_FALSE(find_asset(embedded_assets(), missing).has_value()) << missing;
  }
}

TEST(EmbeddedAssets, CorruptEntryIsNotServed) {
  const unsigned char garbage[] = {1, 2, 3, 4, 5};
  // The path matches the entry, so an empty result can only come from its content being rejected.
  const EmbeddedAsset table[] = {{"/x.js", garbage, sizeof garbage, 40}};
  EXPECT_FALSE(find_asset(table, "/x.js").has_value());
}

TEST(EmbeddedAssets, MimeTypes) {
  EXPECT_EQ(mime_type_for("/assets/index-abc.js"), "text/javascript");
  EXPECT_EQ(mime_type_for("/assets/index-abc.css"), "text/css");
  EXPECT_EQ(mime_type_for("/streak flame.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/logo.png"), "image/png");
  EXPECT_EQ(mime_type_for("/f.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("/LICENSE"), "application/octet-stream");
}

TEST(WindowIcon, IsA256PixelPng) {
  const auto png = window_icon_png();
  // be32(20) reads bytes 20 to 23, so the size is checked before any indexing.
  ASSERT_GT(png.size(), 24u);
  // The first byte of the PNG signature is not a letter; the name follows it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(png.data()) + 1, 3), "PNG");
  // PNG stores numbers with the high byte first: 0, 0, 1, 0 gives 1 << 8 = 256.
  auto be32 = [&](size_t at) {
    return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
  };
  EXPECT_EQ(be32(16), 256);  // IHDR width
  EXPECT_EQ(be32(20), 256);  // IHDR height
}

}  // namespace
}  // namespace zephion

/*
 * Uploaded files are kept on disk under the storage directory, by collection id, record id and
 * stored name, while the record's file field holds just that name. checkUploadedFiles() writes
 * nothing and has to come first, because storeUploadedFiles() does not test sizes itself. Storing
 * writes the new file, points the record at it and then drops the old one. The download route
 * serves a file only while its record still names it.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api_error.h"
#include "crypto.h"
#include "http_util.h"
#include "service_context.h"
#include "validation.h"

namespace zephion::service {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// This is 5242880 bytes; the error message below spells the number out and must change with it.
constexpr size_t kMaxFileBytes = 5 * 1024 * 1024;

// Stored names are ours: [a-z0-9_.-], never a path.
bool safeFileName(const std::string& n) {
  // Refusing a leading dot rules out "." and "..", and with no slash allowed the name cannot leave
  // its directory. An empty name fails too, which storeUploadedFiles() relies on.
  if (n.empty() || n.size() > 200 || n[0] == '.') return false;
  for (unsigned char c : n) {
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  }
  return true;
}

// "My Photo.PNG" becomes "my_photo_", ten random characters and ".png". The random part gives each
// upload a new name, so it does not overwrite the file it replaces.
std::string sanitisedName(const std::string& original) {
  std::string stem = fs::path(original).stem().string();
  std::string ext = fs::path(original).extension().string();
  // Characters outside the accepted set are dropped, including the dot of the extension, which is
  // why the dot is put back at the end.
  auto clean = [](const std::string& s, size_t max) {
    std::string out;
    for (unsigned char c : s) {
      if (std::isalnum(c))
        out += static_cast<char>(std::tolower(c));
      else if (c == '-' || c == '_' || c == ' ')
        out += '_';
      if (out.size() >= max) break;
    }
    return out;
  };
  stem = clean(stem, 60);
  // A name made up wholly of dropped characters, such as non-Latin letters, would leave nothing
  // before the suffix.
  if (stem.empty()) stem = "file";
  ext = clean(ext, 10);
  return stem + "_" + randomString(10, "abcdefghijklmnopqrstuvwxyz0123456789") +
         (ext.empty() ? "" : "." + ext);
}

// The comparison is in lower case, as sanitisedName() stores extensions. Other types, HTML and SVG
// among them, go out as plain binary rather than as something to display.
std::string mimeFor(const std::string& name) {
  const std::string ext = fs::path(name).extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".gif") return "image/gif";
  if (ext == ".webp") return "image/webp";
  return "application/octet-stream";
}

}  // namespace

void checkUploadedFiles(const Collection& c, const httplib::Request& req,
                        const std::string& failed) {
  // Errors are gathered for all file fields before throwing, so the caller learns of every
  // oversized file at once.
  json errors = json::object();
  for (const auto& f : c.fields) {
    if (f.type != FieldType::File) continue;
    auto it = req.files.find(f.name);
    // Browsers send a file input left blank as a part with an empty filename; that is no upload.
    if (it == req.files.end() || it->second.filename.empty()) continue;
    if (it->second.content.size() > kMaxFileBytes) {
      errors[f.name] = fieldError("validation_file_size_limit",
                                  "Failed to upload \"" + it->second.filename +
                                      "\" - the maximum allowed file size is 5242880 bytes.",
                                  {{"maxSize", kMaxFileBytes}});
    }
  }
  if (!errors.empty()) throw ApiError(400, failed, errors);
}

json storeUploadedFiles(ServiceContext& ctx, const Collection& c, const json& record,
                        const httplib::Request& req) {
  json rec = record;
  // The record must already have its id, as the id is part of the path.
  const std::string id = rec.value("id", "");
  for (const auto& f : c.fields) {
    if (f.type != FieldType::File) continue;
    auto it = req.files.find(f.name);
    if (it == req.files.end() || it->second.filename.empty()) continue;
    const fs::path dir = fs::path(ctx.storageDir) / c.id / id;
    fs::create_directories(dir);
    const std::string name = sanitisedName(it->second.filename);
    {
      std::ofstream out(dir / name, std::ios::binary);
      out.write(it->second.content.data(), static_cast<std::streamsize>(it->second.content.size()));
      if (!out) throw ApiError(500, kBadRequest);
    }
    // The old name has to be read before setFile() replaces rec.
    const std::string old = rec.value(f.name, "");
    // The record changes only after the new file is written, and the old file goes last. A failure
    // in between can leave a spare file but not a record whose file was deleted.
    rec = ctx.store.setFile(c, id, f.name, name);
    if (safeFileName(old)) {
      std::error_code ec;
      // Failure to delete the old file is ignored, since the record no longer refers to it.
      fs::remove(dir / old, ec);
    }
  }
  return rec;
}

void removeStoredFiles(ServiceContext& ctx, const Collection& c, const std::string& id) {
  if (validateRecordId(id)) return;  // stored ids are always plain; never build a path otherwise
  std::error_code ec;
  // The error code form keeps a failed removal from throwing; a record without files has no
  // directory, which is no error.
  fs::remove_all(fs::path(ctx.storageDir) / c.id / id, ec);
}

void installFileRoutes(httplib::Server& server, ServiceContext& ctx) {
  server.Get(R"(/api/files/([^/]+)/([^/]+)/([^/]+))",
             [&ctx](const httplib::Request& req, httplib::Response& res) {
               guarded(res, [&] {
                 const Collection* c = findCollection(req.matches[1]);
                 const std::string id = req.matches[2];
                 const std::string name = req.matches[3];
                 if (c == nullptr || !safeFileName(name)) throw notFound();
                 auto rec = ctx.store.find(*c, id);
                 if (!rec) throw notFound();
                 // Being on disk is not enough: the name must stand in one of the record's file
                 // fields, so a replaced file is no longer served even if its removal failed.
                 bool listed = false;
                 for (const auto& f : c->fields) {
                   if (f.type == FieldType::File && rec->value(f.name, "") == name) listed = true;
                 }
                 if (!listed) throw notFound();
                 std::ifstream in(fs::path(ctx.storageDir) / c->id / id / name, std::ios::binary);
                 if (!in) throw notFound();
                 std::ostringstream data;
                 data << in.rdbuf();
                 res.status = 200;
                 // Thirty days is workable because a replacement gets a new name, and so a new
                 // URL.
                 res.set_header("Cache-Control", "max-age=2592000");
                 res.set_content(data.str(), mimeFor(name).c_str());
               });
             });
}

}  // namespace zephion::service

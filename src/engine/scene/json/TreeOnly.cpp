// No fast parser (json/Backend.h): every text is read into a tree by nlohmann's parser, so no
// value of this backend ever exists and the functions on values are never called.
#include "engine/scene/json/Backend.h"

namespace df::json_backend {

class Document {};

void DocumentDelete::operator()(Document* d) const noexcept { delete d; }

DocumentPtr Read(std::string_view, const std::string&) { return {}; }
std::optional<nlohmann::json> ReadTree(std::string_view, const std::string&) { return std::nullopt; }
JsonValue Root(const Document&) { return JsonValueAccess::Blank(); }

nlohmann::json::value_t Kind(const JsonValue&) noexcept { return nlohmann::json::value_t::discarded; }
std::string_view String(const JsonValue&) noexcept { return {}; }
std::optional<double> Number(const JsonValue&) noexcept { return std::nullopt; }
std::size_t Size(const JsonValue&) noexcept { return 0; }
void Elements(const JsonValue&, std::vector<JsonValue>&) {}
std::optional<JsonValue> Find(const JsonValue&, std::string_view) { return std::nullopt; }
void Fields(const JsonValue&, std::vector<std::pair<std::string_view, JsonValue>>&) {}
void Tree(const JsonValue&, nlohmann::json& out) { out = nlohmann::json(); }

}  // namespace df::json_backend

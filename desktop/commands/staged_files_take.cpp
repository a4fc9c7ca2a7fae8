// The file sends take their files out of the staging registry.

#include "desktop/commands/staged_files_take.hpp"

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "desktop/files/staging.hpp"

namespace zelto::desktop {
namespace {

// Turns a staged entry, held either as bytes in memory or as a path, into the form the chat core
// sends.
chat::FileToSend file_to_send(StagedEntry entry) {
  core::StagedSource source;
  if (const auto* bytes = std::get_if<StagedBytes>(&entry.source)) {
    // The bytes are copied into a new shared string, so the result does not depend on the staged
    // buffer.
    source.where = core::StagedSource::Bytes{
        std::make_shared<const std::string>((*bytes)->begin(), (*bytes)->end())};
  } else {
    // The else branch expects a path; std::get would throw for any other alternative.
    source.where = core::StagedSource::Path{std::get<std::filesystem::path>(entry.source)};
  }
  return chat::FileToSend{std::move(source), std::move(entry.name)};
}

}  // namespace

std::optional<chat::FileToSend> staging_take(Staging& staging, const core::Uuid& token) {
  auto entry = staging.take(token);
  if (!entry) return std::nullopt;
  return file_to_send(std::move(entry).value());
}

std::optional<std::vector<chat::FileToSend>> staging_take_all(
    Staging& staging, const std::vector<core::Uuid>& tokens) {
  auto entries = staging.take_all(tokens);
  // A failed take gives nullopt for the whole list, so the caller never gets part of it.
  if (!entries) return std::nullopt;
  std::vector<chat::FileToSend> files;
  files.reserve(entries.value().size());
  for (StagedEntry& entry : entries.value()) files.push_back(file_to_send(std::move(entry)));
  return files;
}

}  // namespace zelto::desktop

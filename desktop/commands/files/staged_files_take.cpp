// The file sends take their files out of the staging registry.

#include "desktop/commands/files/staged_files_take.hpp"

#include <utility>

#include "desktop/files/staging.hpp"

namespace zelto::desktop {
namespace {

// The source moves on as it is: staged bytes stay shared, never copied.
chat::FileToSend file_to_send(StagedEntry entry) {
  return chat::FileToSend{std::move(entry.source), std::move(entry.name)};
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
  if (!entries) return std::nullopt;
  std::vector<chat::FileToSend> files;
  files.reserve(entries.value().size());
  for (StagedEntry& entry : entries.value()) files.push_back(file_to_send(std::move(entry)));
  return files;
}

}  // namespace zelto::desktop

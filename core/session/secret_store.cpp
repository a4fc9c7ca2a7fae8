#include "core/session/secret_store.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "core/session/stored_session.hpp"

namespace zelto::core {

namespace {

// Items are found by the two attributes alone; the schema name only groups them.
const SecretSchema* session_schema() {
  static const SecretSchema schema = {"duv.ed.oridera.Session",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct ListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

// libsecret's own release of a secret wipes it.
struct ValueFree {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

CoreError storage_error(GError* raw, std::string_view what) {
  ErrorPtr error(raw);
  std::string message(what);
  if (error && error->message != nullptr) {
    message += ": ";
    message += error->message;
  }
  return CoreError::storage(std::move(message));
}

}  // namespace

CoreResult<std::optional<base::SecretString>> keychain_read(std::string_view service,
                                                            std::string_view user) {
  const std::string service_text(service);
  const std::string user_text(user);
  GError* error = nullptr;
  // Locked items are listed too (and unlocked where the store allows it), so that a locked store
  // reads as a failure, never as a missing item that the caller would then overwrite.
  std::unique_ptr<GList, ListFree> items(secret_password_search_sync(
      session_schema(), static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK),
      nullptr, &error, "service", service_text.c_str(), "user", user_text.c_str(), nullptr));
  if (error != nullptr) return fail(storage_error(error, "could not read the secret store"));
  if (!items) return std::optional<base::SecretString>{};

  auto* item = static_cast<SecretRetrievable*>(items->data);
  std::unique_ptr<SecretValue, ValueFree> value(
      secret_retrievable_retrieve_secret_sync(item, nullptr, &error));
  if (error != nullptr) return fail(storage_error(error, "could not read the secret store"));
  if (!value) return fail(CoreError::storage("the secret store is locked"));
  const gchar* text = secret_value_get_text(value.get());
  if (text == nullptr) return fail(CoreError::storage("the stored session is not text"));
  return std::optional<base::SecretString>(base::SecretString(text));
}

CoreResult<void> keychain_write(std::string_view service, std::string_view user,
                                const base::SecretString& text) {
  const std::string service_text(service);
  const std::string user_text(user);
  const std::string label = service_text + " " + user_text;
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      session_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.data(), nullptr, &error,
      "service", service_text.c_str(), "user", user_text.c_str(), nullptr);
  if (error != nullptr || !stored) {
    return fail(storage_error(error, "could not write the secret store"));
  }
  return {};
}

CoreResult<void> keychain_delete(std::string_view service, std::string_view user) {
  const std::string service_text(service);
  const std::string user_text(user);
  GError* error = nullptr;
  // False without an error means there was no such item.
  secret_password_clear_sync(session_schema(), nullptr, &error, "service", service_text.c_str(),
                             "user", user_text.c_str(), nullptr);
  if (error != nullptr) return fail(storage_error(error, "could not delete from the secret store"));
  return {};
}

CoreResult<std::optional<SessionItem>> SecretStoreKeychain::read() {
  auto text = keychain_read(service_, user_);
  if (!text) return fail(std::move(text).error());
  if (!*text) return std::optional<SessionItem>{};
  return std::optional<SessionItem>(stored_session_read(std::move(**text)));
}

CoreResult<void> SecretStoreKeychain::write(const SessionItem& item) {
  const base::SecretString text = stored_session_write(item);
  return keychain_write(service_, user_, text);
}

CoreResult<void> SecretStoreKeychain::remove() { return keychain_delete(service_, user_); }

}  // namespace zelto::core

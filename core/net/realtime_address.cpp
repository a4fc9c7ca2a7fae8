#include "core/net/realtime_address.hpp"

#include <cassert>
#include <string>

#include <openssl/crypto.h>

#include "core/net/config.hpp"
#include "core/net/form_urlencoded.hpp"

namespace zelto::core {

Url realtime_socket_url(const Url& api_base, std::string_view ticket) {
  const Url joined = config_api_url(api_base, "v1/realtime");
  // A parsed URL's scheme cannot be replaced, so the address is parsed again under the new one.
  std::string text = joined.scheme() == "https" ? "wss" : "ws";
  text.append(joined.href().substr(joined.scheme().size()));
  auto socket = Url::parse(text);
  assert(socket && "a special URL stays valid under another special scheme");
  socket->set_query(std::nullopt);
  QueryPairs query{{"ticket", std::string(ticket)}};
  url_append_query(*socket, query);
  // The ticket is a credential: the working copy goes as soon as it is in the address.
  auto& copy = query.front().second;
  if (!copy.empty()) OPENSSL_cleanse(copy.data(), copy.size());
  return std::move(*socket);
}

void realtime_drop_ticket(Url& address) {
  // The address's own text, written over in place (its length stays) before it is let go.
  auto scrub = [](std::string_view text) {
    if (!text.empty()) OPENSSL_cleanse(const_cast<char*>(text.data()), text.size());
  };
  if (const auto query = address.query()) scrub(*query);
  scrub(address.href());
  address.set_query(std::nullopt);
}

}  // namespace zelto::core

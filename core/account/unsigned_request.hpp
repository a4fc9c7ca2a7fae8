#pragma once
// A POST with a JSON body and no bearer token: sign-up and password reset run while nobody is
// signed in.

#include <string>
#include <string_view>
#include <utility>

#include "core/api/api_client.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

inline ApiRequest unsigned_post(const AccountSession& session, std::string_view path,
                                std::string json_body) {
  auto request = api_request_build(session.api(), "POST", path, std::nullopt);
  request.json_body(std::move(json_body));
  return request;
}

}  // namespace zelto::core

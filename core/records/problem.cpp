/*
 * Reads the server's error body, through a given reader or from a whole text.
 */
#include "core/records/problem.hpp"

#include "core/json/json_record.hpp"

namespace zelto::core {

// An error without request_id still reads; status and code must be there.
json::Status read_json(json::Reader& reader, Problem& problem) {
  return json::read_record(reader, json::required("status", problem.status),
                           json::required("code", problem.code),
                           json::optional("request_id", problem.request_id));
}

Result<Problem, json::ReadError> problem_read(std::string_view body) {
  return json::read_document<Problem>(body);
}

}  // namespace zelto::core

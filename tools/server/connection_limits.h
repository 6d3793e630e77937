#pragma once
// How long blockhold-server waits on a connection, and how many it serves at once.
#include <cstddef>

namespace blockhold_server {

struct ConnectionLimits {
  int headSeconds = 5;             // the request line and headers, from their first byte
  int bodySeconds = 60;            // the body, from the end of the headers
  int replySeconds = 60;           // writing the reply
  int stallSeconds = 10;           // the longest wait for any one read or write
  int idleSeconds = 5;             // a kept-alive connection between requests
  int requestsPerConnection = 100;
  size_t maxWorkers = 0;           // 0: sized to the machine
};

}  // namespace blockhold_server

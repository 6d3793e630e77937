#include "engine/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <list>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/dynamic_library.h"

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return std::string(s.substr(a, b - a));
}

// ---- libcurl, opened when the first address is parsed or request sent ----
// A run that never goes online does not load libcurl and the thirty-odd libraries it pulls in.

#ifndef BLOCKHOLD_CURL_LIBRARY
#define BLOCKHOLD_CURL_LIBRARY "libcurl.so.4"
#endif

struct CurlApi {
  bool ok = false;
  std::string error;
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  void (*easy_cleanup)(CURL*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU*);
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
  void (*free)(void*);
};

CurlApi LoadCurl() {
  CurlApi api{};
  DynamicLibrary lib(BLOCKHOLD_CURL_LIBRARY, "libcurl");
  // Every symbol is bound, so the log names each one missing.
  api.ok = lib.Bind("curl_global_init", api.global_init) & lib.Bind("curl_easy_init", api.easy_init) &
           lib.Bind("curl_easy_setopt", api.easy_setopt) & lib.Bind("curl_easy_perform", api.easy_perform) &
           lib.Bind("curl_easy_getinfo", api.easy_getinfo) & lib.Bind("curl_easy_strerror", api.easy_strerror) &
           lib.Bind("curl_easy_cleanup", api.easy_cleanup) & lib.Bind("curl_slist_append", api.slist_append) &
           lib.Bind("curl_slist_free_all", api.slist_free_all) & lib.Bind("curl_url", api.url) &
           lib.Bind("curl_url_cleanup", api.url_cleanup) & lib.Bind("curl_url_set", api.url_set) &
           lib.Bind("curl_url_get", api.url_get) & lib.Bind("curl_free", api.free);
  api.error = lib.error();
  if (api.ok) api.global_init(CURL_GLOBAL_DEFAULT);
  return api;
}

// Loaded and initialised once, from whichever thread asks first.
const CurlApi& Curl() {
  static const CurlApi api = LoadCurl();
  return api;
}

// A part of a parsed address, or empty.
std::string UrlPart(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  if (Curl().url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string out(text);
  Curl().free(text);
  return out;
}

struct ParsedUrl {
  bool ok = false;
  std::string scheme;
  std::string host;
};

// Addresses of the plainest form, scheme://host[:port][/path], read without libcurl: the host is
// "localhost", a dotted quad in its usual writing, or a name whose last label has a letter, and
// the path has no escapes, query or fragment. libcurl reads these alike; it reads any other.
bool ParsePlainUrl(const std::string& url, ParsedUrl& p) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return false;
  const std::string scheme = Lower(std::string_view(url).substr(0, sep));
  if (scheme != "http" && scheme != "https") return false;
  const size_t hostStart = sep + 3;
  size_t i = std::min(url.find_first_of(":/", hostStart), url.size());
  const std::string_view host = std::string_view(url).substr(hostStart, i - hostStart);
  if (i < url.size() && url[i] == ':') {
    const size_t portStart = ++i;
    while (i < url.size() && std::isdigit(static_cast<unsigned char>(url[i]))) ++i;
    const size_t digits = i - portStart;
    if (digits == 0 || digits > 5 || url[portStart] == '0' || std::stoi(url.substr(portStart, digits)) > 65535)
      return false;
  }
  if (i < url.size() && url[i] != '/') return false;
  for (; i < url.size(); ++i) {
    const char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '.' && c != '-' && c != '_' && c != '~')
      return false;
  }
  // The host: labels of letters, digits and hyphens.
  int labels = 0;
  bool quad = true, letterInLast = false;
  size_t at = 0;
  while (at <= host.size()) {
    const size_t dot = std::min(host.find('.', at), host.size());
    const std::string_view label = host.substr(at, dot - at);
    if (label.empty() || label.size() > 63) return false;
    // A label in hex ("0x7f000001") may be an address libcurl rewrites.
    if (label.size() > 1 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) return false;
    letterInLast = false;
    for (char c : label) {
      if (std::isalpha(static_cast<unsigned char>(c))) letterInLast = true;
      else if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') return false;
    }
    quad = quad && !letterInLast && label.find('-') == std::string_view::npos && label.size() <= 3 &&
           (label.size() == 1 || label[0] != '0') && std::stoi(std::string(label)) <= 255;
    ++labels;
    at = dot + 1;
    if (dot == host.size()) break;
  }
  if (!(quad && labels == 4) && !letterInLast) return false;
  p.ok = true;
  p.scheme = scheme;
  p.host = Lower(host);
  return true;
}

ParsedUrl ParseUrl(const std::string& url) {
  ParsedUrl p;
  if (ParsePlainUrl(url, p)) return p;
  if (!Curl().ok) return p;
  CURLU* u = Curl().url();
  if (!u) return p;
  // No guessing of a scheme: an address must say http or https itself.
  if (Curl().url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    p.scheme = Lower(UrlPart(u, CURLUPART_SCHEME));
    p.host = Lower(UrlPart(u, CURLUPART_HOST));
    p.ok = !p.scheme.empty();
  }
  Curl().url_cleanup(u);
  return p;
}

// The port of an address that ParsePlainUrl read: as written, or its scheme's own.
int PlainPort(const std::string& url, const ParsedUrl& p) {
  const size_t hostStart = url.find("://") + 3;
  const size_t i = url.find_first_of(":/", hostStart);
  if (i != std::string::npos && url[i] == ':') return std::stoi(url.substr(i + 1, url.find('/', i) - i - 1));
  return p.scheme == "https" ? 443 : 80;
}

// Whether a plain address is already in the form libcurl writes an address back in: scheme and
// host in lower case, a path, no dot segments and no port that is the scheme's own. It holds
// nothing to redact.
bool IsWrittenAsCurlWritesIt(const std::string& url) {
  ParsedUrl p;
  if (!ParsePlainUrl(url, p)) return false;
  const size_t hostStart = url.find("://") + 3;
  const size_t path = url.find('/', hostStart);
  if (path == std::string::npos || url.find("/.", path) != std::string::npos) return false;
  if (std::any_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(path),
                  [](char c) { return c >= 'A' && c <= 'Z'; }))
    return false;
  const size_t colon = url.find(':', hostStart);
  if (colon < path) {
    const int port = PlainPort(url, p);
    if (port == (p.scheme == "https" ? 443 : 80)) return false;
  }
  return true;
}

// ---- the curl transport ----

struct Job {
  HttpRequest request;
  HttpCallback done;
  HttpResponse response;
  std::thread worker;
  std::atomic<bool> finished{false};
  std::atomic<bool> cancel{false};
  bool oversize = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Job* job = static_cast<Job*>(user);
  const size_t n = size * count;
  if (job->response.body.size() + n > job->request.maxReplyBytes) {
    job->oversize = true;
    return 0;  // aborts the transfer
  }
  job->response.body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Job* job = static_cast<Job*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    job->response.headers.clear();  // a new status line (after 100 Continue) starts afresh
    return n;
  }
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos && job->response.headers.size() < 256)
    job->response.headers.emplace_back(Lower(Trim(line.substr(0, colon))), Trim(line.substr(colon + 1)));
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Job*>(user)->cancel.load() ? 1 : 0;
}

void Perform(Job* job) {
  HttpResponse& r = job->response;
  const CurlApi& api = Curl();
  CURL* curl = api.ok ? api.easy_init() : nullptr;
  if (!curl) {
    r.error = api.ok ? "curl init failed" : api.error;
    job->finished = true;
    return;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  const HttpRequest& q = job->request;
  const long timeoutMs = static_cast<long>(std::clamp(q.timeoutSeconds, 0.001, 3600.0) * 1000.0);
  api.easy_setopt(curl, CURLOPT_URL, q.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, job);
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, job);
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, job);
  curl_slist* headers = nullptr;
  headers = api.slist_append(headers, "Expect:");
  for (const auto& [name, value] : q.headers) {
    const std::string line = name + ": " + value;
    headers = api.slist_append(headers, line.c_str());
  }
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (q.method == "POST") {
    api.easy_setopt(curl, CURLOPT_POST, 1L);
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, q.body.data());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.body.size()));
  } else {
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  const CURLcode code = api.easy_perform(curl);
  if (code == CURLE_OK) {
    long status = 0;
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    r.completed = true;
  } else if (job->cancel) {
    r.error = "cancelled";
  } else if (job->oversize) {
    r.error = "reply over " + std::to_string(q.maxReplyBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = "timed out";
  } else {
    // curl's messages name the host at most, never the path or query.
    r.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(api.easy_strerror(code));
  }
  if (!r.completed) r.body.clear();
  api.slist_free_all(headers);
  api.easy_cleanup(curl);
  job->finished = true;
}

struct CurlState {
  std::mutex mutex;
  std::list<std::shared_ptr<Job>> jobs;  // in the order they were sent
  std::atomic<size_t> jobCount{0};       // jobs.size(), set under the lock: a frame with none takes no lock
  int32_t hookId = 0;
  bool lockstep = false;

  ~CurlState() { StopAll(); }

  void StopAll() {
    std::list<std::shared_ptr<Job>> taken;
    {
      std::lock_guard<std::mutex> lock(mutex);
      taken.swap(jobs);
      jobCount.store(0, std::memory_order_release);
    }
    for (auto& j : taken) j->cancel = true;
    for (auto& j : taken)
      if (j->worker.joinable()) j->worker.join();
  }
};

CurlState& S() {
  static CurlState s;
  return s;
}

void LogFailure(const Job& job) {
  if (job.response.completed) return;
  Debug::LogWarning("HTTP: " + job.request.method + " " + Http::RedactUrl(job.request.url) + " failed: " +
                    job.response.error);
}

// Runs on the main thread each frame: hands finished results to their callbacks, in the order the
// requests were sent among those finished.
void Deliver() {
  CurlState& s = S();
  if (s.jobCount.load(std::memory_order_acquire) == 0) return;
  if (s.lockstep) {
    // Every request sent so far finishes before this frame goes on (each within its time limit).
    std::vector<std::shared_ptr<Job>> running;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      running.assign(s.jobs.begin(), s.jobs.end());
    }
    for (auto& j : running)
      if (j->worker.joinable()) j->worker.join();
  }
  std::vector<std::shared_ptr<Job>> ready;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.jobs.begin(); it != s.jobs.end();) {
      if ((*it)->finished) {
        ready.push_back(*it);
        it = s.jobs.erase(it);
        s.jobCount.store(s.jobs.size(), std::memory_order_release);
      } else {
        ++it;
      }
    }
  }
  for (auto& j : ready) {
    if (j->worker.joinable()) j->worker.join();
    LogFailure(*j);
    if (j->done) j->done(j->response);
  }
}

void EnsureHook() {
  CurlState& s = S();
  if (s.hookId != 0 && Engine::HasFrameHook(s.hookId)) return;
  // A reset engine dropped the hook, and with it whatever belonged to the old run.
  s.StopAll();
  s.hookId = Engine::AddFrameHook(FramePhase::Update, Deliver);
}

bool IsIpv4Loopback(std::string_view host);

// Whether a plain address names a port of this machine's IPv4 loopback that refuses connections
// (nothing listens there): that is known at once, so the request fails without libcurl and the
// thirty-odd libraries it pulls in. Any other outcome leaves the request to libcurl.
bool RefusedOnLoopback(const std::string& url, std::string& error) {
  ParsedUrl p;
  if (!ParsePlainUrl(url, p) || !IsIpv4Loopback(p.host)) return false;
  const int port = PlainPort(url, p);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, p.host.c_str(), &address.sin_addr) != 1) return false;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool refused = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    refused = errno == ECONNREFUSED;
    pollfd w{fd, POLLOUT, 0};
    if (!refused && errno == EINPROGRESS && ::poll(&w, 1, 0) == 1) {
      int code = 0;
      socklen_t len = sizeof code;
      refused = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &len) == 0 && code == ECONNREFUSED;
    }
  }
  ::close(fd);
  if (refused) error = "Failed to connect to " + p.host + " port " + std::to_string(port) + ": Couldn't connect to server";
  return refused;
}

// Made once libcurl is open, so destroyed before its exit handlers run: every worker is joined
// while libcurl still stands.
struct JoinWorkersAtExit {
  ~JoinWorkersAtExit() { S().StopAll(); }
};

class CurlHttpTransport final : public HttpTransport {
 public:
  void Send(HttpRequest request, HttpCallback done) override {
    EnsureHook();
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->done = std::move(done);
    const bool methodOk = job->request.method == "GET" || job->request.method == "POST";
    std::string refused;
    const bool known = methodOk && Http::CheckUrl(job->request.url).empty() &&
                       RefusedOnLoopback(job->request.url, refused);
    // Otherwise libcurl is opened and initialised here, on the main thread.
    static const CurlApi none{};
    const CurlApi& api = known ? none : Curl();
    if (!known) {
      static const JoinWorkersAtExit joinAtExit;
      (void)joinAtExit;
    }
    if (!methodOk) {
      job->response.error = "method " + job->request.method + " not supported";
      job->finished = true;
    } else if (known) {
      job->response.error = refused;
      job->finished = true;
    } else if (!api.ok) {
      job->response.error = api.error;
      job->finished = true;
    } else if (std::string why = Http::CheckUrl(job->request.url); !why.empty()) {
      job->response.error = why;
      job->finished = true;
    }
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!job->finished) job->worker = std::thread(Perform, job.get());
    S().jobs.push_back(std::move(job));
    S().jobCount.store(S().jobs.size(), std::memory_order_release);
  }
};

struct TransportSlot {
  std::shared_ptr<HttpTransport> curl = std::make_shared<CurlHttpTransport>();
  std::shared_ptr<HttpTransport> current;
};

TransportSlot& T() {
  static TransportSlot t;
  return t;
}

bool IsIpv4Loopback(std::string_view host) {
  int parts = 0;
  int first = -1;
  size_t i = 0;
  while (i <= host.size()) {
    const size_t dot = std::min(host.find('.', i), host.size());
    const std::string_view part = host.substr(i, dot - i);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || p != part.data() + part.size() || value > 255) return false;
    if (parts == 0) first = value;
    ++parts;
    i = dot + 1;
    if (dot == host.size()) break;
  }
  return parts == 4 && first == 127;
}

}  // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  const std::string key = Lower(name);
  for (const auto& [n, v] : headers)
    if (n == key) return v;
  return std::nullopt;
}

void Http::Send(HttpRequest request, HttpCallback done) {
  TransportSlot& t = T();
  const std::shared_ptr<HttpTransport> transport = t.current ? t.current : t.curl;
  transport->Send(std::move(request), std::move(done));
}

void Http::Get(const std::string& url, HttpCallback done, double timeoutSeconds) {
  HttpRequest q;
  q.url = url;
  q.timeoutSeconds = timeoutSeconds;
  Send(std::move(q), std::move(done));
}

std::shared_ptr<HttpTransport> Http::SetTransport(std::shared_ptr<HttpTransport> transport) {
  TransportSlot& t = T();
  std::shared_ptr<HttpTransport> old = t.current ? t.current : t.curl;
  t.current = std::move(transport);
  return old;
}

std::shared_ptr<HttpTransport> Http::CurlTransport() { return T().curl; }

bool Http::IsLoopbackHost(std::string_view host) {
  const std::string h = Lower(host);
  return h == "localhost" || h == "[::1]" || h == "::1" || IsIpv4Loopback(h);
}

std::string Http::CheckUrl(const std::string& url) {
  const ParsedUrl p = ParseUrl(url);
  if (!p.ok) return "not an address";
  if (p.scheme != "http" && p.scheme != "https") return "scheme " + p.scheme + " not allowed";
  if (p.host.empty()) return "no host";
  if (p.scheme == "http" && !IsLoopbackHost(p.host))
    return "plain http refused for host " + p.host + " (https is required off this machine)";
  return {};
}

std::string Http::RedactUrl(const std::string& url) {
  if (IsWrittenAsCurlWritesIt(url)) return url;
  const CurlApi& api = Curl();
  CURLU* u = api.ok ? api.url() : nullptr;
  if (!u) return "(address)";
  std::string out = "(address)";
  if (api.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    api.url_set(u, CURLUPART_USER, nullptr, 0);
    api.url_set(u, CURLUPART_PASSWORD, nullptr, 0);
    api.url_set(u, CURLUPART_OPTIONS, nullptr, 0);
    api.url_set(u, CURLUPART_QUERY, nullptr, 0);
    api.url_set(u, CURLUPART_FRAGMENT, nullptr, 0);
    std::string rebuilt = UrlPart(u, CURLUPART_URL);
    if (!rebuilt.empty()) out = std::move(rebuilt);
  }
  api.url_cleanup(u);
  return out;
}

std::string Http::Escape(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void Http::SetLockstep(bool on) { S().lockstep = on; }

size_t Http::pendingCount() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().jobs.size();
}

void Http::CancelAll() { S().StopAll(); }

}  // namespace engine

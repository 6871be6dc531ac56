#pragma once
// Certificates made for one test run with openssl, and an HTTPS server on loopback that
// shows one of them.

#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace tarnwick::http::testing {

// A certificate made for this run only, so no authority the system trusts has signed it.
// `subject_alt_name` decides which host names it is good for.
class SelfSignedCertificate {
 public:
  explicit SelfSignedCertificate(std::string name = "tls", std::string subject_alt_name = "IP:127.0.0.1") {
    folder_ = std::filesystem::temp_directory_path() / ("tarnwick-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=" + subject_alt_name + " -keyout '" + key() + "' -out '" +
                          certificate() + "' >/dev/null 2>&1";
    made_ = std::system(command.c_str()) == 0;
  }
  ~SelfSignedCertificate() { std::filesystem::remove_all(folder_); }
  SelfSignedCertificate(const SelfSignedCertificate&) = delete;
  SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

  bool made() const { return made_; }
  std::string key() const { return (folder_ / "key.pem").string(); }
  std::string certificate() const { return (folder_ / "cert.pem").string(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  bool made_ = false;
};

// An authority of this run only, and the certificates it signs.
class TestAuthority {
 public:
  TestAuthority() : self_("authority", "IP:127.0.0.1") {}
  bool made() const { return self_.made(); }
  std::string certificate() const { return self_.certificate(); }

  struct Issued {
    std::string certificate;
    std::string key;
    bool made = false;
  };
  // A certificate for `subject_alt_name` (a server's) or, with `client`, for a client.
  Issued issue(const std::string& name, const std::string& subject_alt_name, bool client = false) const {
    auto base = self_.folder() / name;
    Issued issued{base.string() + ".pem", base.string() + "-key.pem"};
    std::string extensions = base.string() + ".ext";
    std::string usage = client ? "extendedKeyUsage=clientAuth" : "subjectAltName=" + subject_alt_name;
    std::string command = "printf '%s\\n' '" + usage + "' > '" + extensions + "' && " +
                          "openssl req -newkey rsa:2048 -nodes -subj /CN=" + name + " -keyout '" + issued.key +
                          "' -out '" + base.string() + ".csr' >/dev/null 2>&1 && " +
                          "openssl x509 -req -in '" + base.string() + ".csr' -CA '" + self_.certificate() +
                          "' -CAkey '" + self_.key() + "' -CAcreateserial -days 1 -extfile '" + extensions +
                          "' -out '" + issued.certificate + "' >/dev/null 2>&1";
    issued.made = std::system(command.c_str()) == 0;
    return issued;
  }

 private:
  SelfSignedCertificate self_;
};

// The SHA-256 fingerprint openssl gives a certificate file ("AB:CD:…").
inline std::string openssl_fingerprint(const std::string& certificate) {
  std::string command = "openssl x509 -noout -fingerprint -sha256 -in '" + certificate + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) ::pclose(pipe);
  std::size_t equals = out.find('=');
  if (equals == std::string::npos) return "";
  out = out.substr(equals + 1);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Answers "tls" to GET / over TLS with the given certificate, until destroyed.
class TlsServer {
 public:
  TlsServer(const std::string& certificate, const std::string& key, const char* client_ca = nullptr)
      : server_(certificate.c_str(), key.c_str(), client_ca) {
    server_.Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("tls", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    serving_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TlsServer() {
    server_.stop();
    serving_.join();
  }
  bool valid() const { return server_.is_valid() && port_ > 0; }
  int port() const { return port_; }
  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread serving_;
};

}  // namespace tarnwick::http::testing

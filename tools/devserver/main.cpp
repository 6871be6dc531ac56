// devserver: serves the built page on 127.0.0.1 and provides window.tarnwickHost.invoke
// over HTTP, backed by the real dispatcher, so the page can be used and tested in an
// ordinary browser. Configuration goes where the app puts it ($XDG_CONFIG_HOME).
//
//   devserver [--page DIR] [--port N] [--scripting]
//
// Prints the URL to open (it carries the per-run token) as its first line, then serves
// until SIGINT or SIGTERM. --scripting enables the test endpoints under /__devserver/.

#include <httplib.h>
#include <signal.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "host/channel/bridge.h"
#include "host/channel/mime_type.h"
#include "host/core/task_runner.h"
#include "tools/devserver/access.h"
#include "tools/devserver/command_channel.h"
#include "tools/devserver/page_files.h"

namespace {

using namespace tarnwick::devserver;

constexpr const char* host_script_path = "/__devserver/host.js";

struct Options {
  std::string page_dir = TARNWICK_PAGE_DIR;
  int port = 0;
  bool scripting = false;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int at = 1; at < argc; ++at) {
    std::string argument = argv[at];
    if (argument == "--scripting") {
      options.scripting = true;
    } else if (argument == "--page" && at + 1 < argc) {
      options.page_dir = argv[++at];
    } else if (argument == "--port" && at + 1 < argc) {
      options.port = std::atoi(argv[++at]);
    } else {
      return false;
    }
  }
  return true;
}

// Sends `content` as it is. set_content() would make the server Brotli-compress every text
// answer on the fly, which costs far more time on loopback than it saves.
void send_uncompressed(httplib::Response& response, std::string content, std::string_view content_type) {
  auto body = std::make_shared<std::string>(std::move(content));
  response.set_content_provider(body->size(), std::string(content_type),
                                [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  sink.write(body->data() + offset, length);
                                  return true;
                                });
}

void answer_status(httplib::Response& response, const tarnwick::Status& status) {
  if (status) {
    response.set_content("{}", "application/json");
  } else {
    response.status = 400;
    response.set_content(status.error(), "text/plain; charset=utf-8");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::cerr << "usage: devserver [--page DIR] [--port N] [--scripting]\n";
    return 2;
  }
  auto files = load_page_files(options.page_dir);
  if (!files) {
    std::cerr << "devserver: " << files.error() << "\n";
    return 1;
  }
  PageFile index = files->at("/index.html");
  index.content = with_host_script(index.content, host_script_path);

  // Stop cleanly on SIGINT/SIGTERM: a waiting thread, not a handler, stops the server.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  DevApp app;
  tarnwick::TaskThreads workers;
  CommandChannel channel(app, workers);
  httplib::Server server;
  // Without it small answers wait on delayed acknowledgements (tens of milliseconds each).
  server.set_tcp_nodelay(true);

  int port = options.port > 0 ? (server.bind_to_port("127.0.0.1", options.port) ? options.port : -1)
                              : server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "devserver: could not listen on 127.0.0.1\n";
    return 1;
  }
  Access access(random_token(), port);

  server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    if (access.enters_with_token(request)) {
      access.admit(request, response);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!access.allowed(request)) {
      response.status = 403;
      response.set_content("Forbidden", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  auto serve_index = [&](const httplib::Request&, httplib::Response& response) {
    send_uncompressed(response, index.content, index.content_type);
  };
  server.Get("/", serve_index);
  server.Get("/index.html", serve_index);
  // Browsers ask for it on their own; an empty answer keeps the console quiet.
  server.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
  server.Get(host_script_path, [&](const httplib::Request&, httplib::Response& response) {
    send_uncompressed(response, tarnwick::channel::bridge_source(), tarnwick::channel::mime_type_for(host_script_path));
  });
  server.Get(std::string(tarnwick::channel::answer_reader_path), [&](const httplib::Request&, httplib::Response& response) {
    send_uncompressed(response, std::string(tarnwick::channel::answer_reader_source()),
                      tarnwick::channel::mime_type_for(tarnwick::channel::answer_reader_path));
  });
  server.Get("/assets/.*", [&](const httplib::Request& request, httplib::Response& response) {
    auto found = files->find(request.path);
    if (found == files->end()) {
      response.status = 404;
      return;
    }
    send_uncompressed(response, found->second.content, found->second.content_type);
  });
  server.Post(std::string(tarnwick::channel::devserver_call_path), [&](const httplib::Request& request,
                                                                        httplib::Response& response) {
    if (!access.allowed_from_page(request)) {
      response.status = 403;
      return;
    }
    CommandChannel::Reply reply = channel.invoke(request.body);
    response.status = reply.status;
    send_uncompressed(response, std::move(reply.body),
                      reply.status == 200 ? "application/json" : "text/plain; charset=utf-8");
  });
  if (options.scripting) {
    server.Post("/__devserver/script", [&](const httplib::Request& request, httplib::Response& response) {
      answer_status(response, channel.script(request.body));
    });
    server.Post("/__devserver/release", [&](const httplib::Request& request, httplib::Response& response) {
      answer_status(response, channel.release(request.body));
    });
    server.Post("/__devserver/chooser", [&](const httplib::Request& request, httplib::Response& response) {
      answer_status(response, channel.add_chooser_answer(request.body));
    });
  }

  std::atomic<bool> stopping = false;
  std::thread stopper([&] {
    int received = 0;
    sigwait(&stop_signals, &received);
    stopping = true;
    channel.stop_holding();  // held calls must not keep the server's threads busy
    server.stop();
  });
  std::cout << access.start_url() << "\ntoken " << access.token() << std::endl;
  server.listen_after_bind();
  // listen_after_bind returns once stopped, or when listening failed: then wake the stopper.
  if (!stopping) kill(getpid(), SIGTERM);
  stopper.join();
  return 0;
}

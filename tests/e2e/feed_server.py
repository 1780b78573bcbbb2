"""A small update feed on 127.0.0.1 that counts the requests it answers."""

import http.server
import json
import threading


class FeedServer:
    def __init__(self, build, version, url="https://example.test/download"):
        self.body = json.dumps({"build": build, "version": version, "url": url}).encode()
        self.requests = 0
        self._lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with server._lock:
                    server.requests += 1
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(server.body)))
                self.end_headers()
                self.wfile.write(server.body)

            def log_message(self, *args):
                pass

        self._http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._thread = threading.Thread(target=self._http.serve_forever, daemon=True)
        self._thread.start()

    @property
    def url(self):
        host, port = self._http.server_address[:2]
        return f"http://{host}:{port}/orvane-companion-appcast.json"

    def request_count(self):
        with self._lock:
            return self.requests

    def close(self):
        self._http.shutdown()
        self._http.server_close()
        self._thread.join()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

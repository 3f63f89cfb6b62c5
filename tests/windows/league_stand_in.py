"""A League live-client stand-in for the Windows checks: serves the files under ROOT at
their paths over TLS on 127.0.0.1:2999 with the given certificate."""
import http.server
import pathlib
import ssl
import sys

root = pathlib.Path(sys.argv[1]).resolve()
cert, key = sys.argv[2], sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        target = (root / self.path.lstrip("/")).resolve()
        if root not in target.parents or not target.is_file():
            body, status = b'{"errorCode": "RESOURCE_NOT_FOUND"}', 404
        else:
            body, status = target.read_bytes(), 200
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 2999), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()

#!/usr/bin/env python3
"""A small SMTP submission relay for the mail tests, on the loopback interface.

    smtp_relay.py PORT_FILE OUT_DIR [--no-auth]

Listens on a free port and writes it to PORT_FILE. Offers AUTH PLAIN and LOGIN (accepting
the user "agency@example.gr" with the password "secret-password" only) and never STARTTLS.
Every accepted message is written to OUT_DIR as N.eml, with N.env holding the login, MAIL FROM
and RCPT TO lines; a refused login is recorded in OUT_DIR/refused.
"""
import base64
import os
import socketserver
import sys

USER = "agency@example.gr"
PASSWORD = "secret-password"
port_file, out_dir = sys.argv[1], sys.argv[2]
offer_auth = "--no-auth" not in sys.argv
counter = [0]


class Session(socketserver.StreamRequestHandler):
    def reply(self, line):
        self.wfile.write((line + "\r\n").encode())

    def handle(self):
        self.reply("220 relay ready")
        login, mail_from, rcpt = None, None, []
        while True:
            raw = self.rfile.readline()
            if not raw:
                return
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            verb = line.split(" ", 1)[0].upper()
            if verb in ("EHLO", "HELO"):
                self.wfile.write(b"250-relay\r\n")
                if offer_auth:
                    self.wfile.write(b"250-AUTH PLAIN LOGIN\r\n")
                self.reply("250 8BITMIME")
            elif verb == "AUTH":
                parts = line.split(" ")
                if parts[1].upper() == "PLAIN":
                    token = parts[2] if len(parts) > 2 else None
                    if token is None:
                        self.reply("334 ")
                        token = self.rfile.readline().decode().strip()
                    _, user, password = base64.b64decode(token).decode().split("\0")
                else:
                    self.reply("334 VXNlcm5hbWU6")
                    user = base64.b64decode(self.rfile.readline().strip()).decode()
                    self.reply("334 UGFzc3dvcmQ6")
                    password = base64.b64decode(self.rfile.readline().strip()).decode()
                if user == USER and password == PASSWORD:
                    login = user
                    self.reply("235 accepted")
                else:
                    open(os.path.join(out_dir, "refused"), "a").write(user + "\n")
                    self.reply("535 refused")
            elif verb == "MAIL":
                if offer_auth and login is None:
                    self.reply("530 authentication required")
                    continue
                mail_from = line[10:]
                self.reply("250 ok")
            elif verb == "RCPT":
                rcpt.append(line[8:])
                self.reply("250 ok")
            elif verb == "DATA":
                self.reply("354 go on")
                data = b""
                while True:
                    chunk = self.rfile.readline()
                    if chunk in (b".\r\n", b".\n", b""):
                        break
                    data += chunk
                counter[0] += 1
                name = os.path.join(out_dir, str(counter[0]))
                open(name + ".eml", "wb").write(data)
                open(name + ".env", "w").write("\n".join([str(login), mail_from] + rcpt) + "\n")
                self.reply("250 queued")
            elif verb == "QUIT":
                self.reply("221 bye")
                return
            else:
                self.reply("250 ok")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


with Server(("127.0.0.1", 0), Session) as server:
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()

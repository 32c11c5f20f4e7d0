#!/usr/bin/env python3
"""A mail relay for the mail tests, on the loopback interface, built on aiosmtpd.

    smtp_relay.py PORT_FILE OUT_DIR [--no-tls] [--refuse-rcpt] [--silent]

Listens on a free port and writes it to PORT_FILE once it is ready. By default it offers
STARTTLS and refuses MAIL, RCPT, DATA and AUTH before it: the certificate is made here with the
openssl command, signed by a test CA written to OUT_DIR/ca.pem for the program to trust, and
names 127.0.0.1 and localhost. The login must be "agency@example.gr" with "secret-password";
a refused login (535) is recorded in OUT_DIR/refused.

    --no-tls       no STARTTLS at all, logins in the clear allowed
    --refuse-rcpt  every recipient is refused with 550
    --silent       accepts connections and never says a word

Every accepted message is written to OUT_DIR as N.eml, with N.env holding the login, the
MAIL FROM address, the RCPT TO addresses and "tls" or "clear", one a line.
"""
import asyncio
import logging
import os
import socket
import ssl
import subprocess
import sys
import warnings

USER = "agency@example.gr"
PASSWORD = "secret-password"

port_file, out_dir = sys.argv[1], sys.argv[2]
options = set(sys.argv[3:])


def openssl(*args):
    subprocess.run(["openssl", *args], cwd=out_dir, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificate():
    """A test CA and a server certificate it signed, for 127.0.0.1 and localhost."""
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Velkaro test CA",
            "-keyout", "ca.key", "-out", "ca.pem")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", "server.key",
            "-out", "server.csr")
    with open(os.path.join(out_dir, "san.ext"), "w") as ext:
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-days", "2", "-extfile", "san.ext", "-out", "server.pem")
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(out_dir, "server.pem"), os.path.join(out_dir, "server.key"))
    return context


def announce(port):
    # Written whole under another name first, so a reader never sees half a number.
    partial = port_file + ".part"
    with open(partial, "w") as f:
        f.write(str(port))
    os.replace(partial, port_file)


def run_silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def run_relay():
    # Refused handshakes and logins are what the tests provoke; their tracebacks are noise.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")
    from aiosmtpd.smtp import SMTP, AuthResult

    counter = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if "--refuse-rcpt" in options:
                return "550 5.1.1 no such mailbox"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            counter[0] += 1
            name = os.path.join(out_dir, str(counter[0]))
            with open(name + ".eml", "wb") as f:
                f.write(envelope.original_content or envelope.content)
            with open(name + ".env", "w") as f:
                f.write("\n".join([str(session.auth_data), envelope.mail_from, *envelope.rcpt_tos,
                                   "tls" if session.ssl else "clear"]) + "\n")
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        user = auth_data.login.decode("utf-8", "replace")
        password = auth_data.password.decode("utf-8", "replace")
        if user == USER and password == PASSWORD:
            return AuthResult(success=True, auth_data=user)
        with open(os.path.join(out_dir, "refused"), "a") as f:
            f.write(user + "\n")
        return AuthResult(success=False, handled=False)

    tls = None if "--no-tls" in options else make_certificate()

    def session():
        return SMTP(Handler(), hostname="relay.test", tls_context=tls, require_starttls=tls is not None,
                    auth_required=True, auth_require_tls=tls is not None, authenticator=authenticator)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(session, "127.0.0.1", 0))
    announce(server.sockets[0].getsockname()[1])
    loop.run_forever()


if __name__ == "__main__":
    if "--silent" in options:
        run_silent()
    else:
        run_relay()

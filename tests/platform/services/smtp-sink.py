#!/usr/bin/env python3
"""A small SMTP server for tests: listens on loopback, takes every mail it is sent and writes it
down, parsed by Python's own e-mail reader, as OUT/<n>.json (sender, recipients, login, subject,
body and the attachments in Base64), next to the raw message as OUT/<n>.eml.

    smtp-sink.py OUT [USER PASSWORD]

It prints "smtp sink <port>" once it listens. With USER and PASSWORD it offers AUTH PLAIN and
LOGIN and takes mail only after a login with them; a wrong login is answered 535. It runs until
its standard input closes or it is killed."""

import base64
import email
import email.policy
import json
import os
import socket
import sys
import threading

out, user, password = sys.argv[1], *(sys.argv[2:4] + [None, None])[:2]
count = 0
lock = threading.Lock()


def save(raw, sender, recipients, login):
    global count
    message = email.message_from_bytes(raw, policy=email.policy.default)
    body = message.get_body(preferencelist=("plain", "html"))
    attachments = [
        {
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "data": base64.b64encode(part.get_payload(decode=True)).decode(),
        }
        for part in message.iter_attachments()
    ]
    record = {
        "from": sender,
        "to": recipients,
        "login": login,
        "subject": str(message["subject"]),
        "header_from": str(message["from"]),
        "header_to": [a.strip() for a in str(message["to"]).split(",")],
        "body": body.get_content() if body else None,
        "body_type": body.get_content_type() if body else None,
        "attachments": attachments,
    }
    with lock:
        count += 1
        name = os.path.join(out, str(count))
        with open(name + ".eml", "wb") as f:
            f.write(raw)
        with open(name + ".json.part", "w") as f:
            json.dump(record, f, ensure_ascii=False)
        os.rename(name + ".json.part", name + ".json")


def serve(conn):
    f = conn.makefile("rwb")

    def say(line):
        f.write(line.encode() + b"\r\n")
        f.flush()

    say("220 sink ESMTP")
    sender, recipients, login = None, [], None
    authed = user is None
    while True:
        line = f.readline()
        if not line:
            return
        command = line.decode("utf-8", "replace").rstrip("\r\n")
        verb = command.split(" ")[0].upper()
        if verb in ("EHLO", "HELO"):
            f.write(b"250-sink\r\n")
            if user is not None:
                f.write(b"250-AUTH PLAIN LOGIN\r\n")
            say("250 8BITMIME")
        elif verb == "AUTH":
            parts = command.split(" ")
            if parts[1].upper() == "PLAIN":
                if len(parts) > 2:
                    given = parts[2]
                else:
                    say("334 ")
                    given = f.readline().decode().strip()
                _, name, secret = base64.b64decode(given).decode().split("\0")
            else:
                say("334 " + base64.b64encode(b"Username:").decode())
                name = base64.b64decode(f.readline().strip()).decode()
                say("334 " + base64.b64encode(b"Password:").decode())
                secret = base64.b64decode(f.readline().strip()).decode()
            if name == user and secret == password:
                authed, login = True, name
                say("235 ok")
            else:
                say("535 authentication failed")
        elif verb == "MAIL":
            if not authed:
                say("530 authentication required")
                continue
            sender = command[command.index("<") + 1 : command.index(">")]
            recipients = []
            say("250 ok")
        elif verb == "RCPT":
            recipients.append(command[command.index("<") + 1 : command.index(">")])
            say("250 ok")
        elif verb == "DATA":
            say("354 go on")
            lines = []
            while True:
                data = f.readline()
                if not data or data == b".\r\n":
                    break
                lines.append(data[1:] if data.startswith(b".") else data)
            save(b"".join(lines), sender, recipients, login)
            say("250 taken")
        elif verb == "RSET":
            sender, recipients = None, []
            say("250 ok")
        elif verb == "NOOP":
            say("250 ok")
        elif verb == "QUIT":
            say("221 bye")
            return
        else:
            say("502 not here")


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    print("smtp sink", server.getsockname()[1], flush=True)

    def handle(conn):
        try:
            serve(conn)
        finally:
            conn.close()

    def accept():
        while True:
            conn, _ = server.accept()
            # Each thread gets its own connection as an argument: a closure over the loop's
            # variable would see the next connection once another was accepted before it ran.
            threading.Thread(target=handle, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()


main()

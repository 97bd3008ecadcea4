#!/usr/bin/env python3
"""A local stand-in for the analytics services, for testers: it answers as Amplitude (HTTP V2 API),
Adjust (server-to-server events, ad revenue and attribution) and Firebase (Measurement Protocol)
do, and prints every event it receives, with keys and tokens masked.

    python3 scripts/analytics-sink.py --port 8765 --write-settings /tmp/sink-settings.json
    build/release/app/city-headless --consent accept --analytics-settings /tmp/sink-settings.json ...

Events that arrive again with an id already seen (a retry after a lost answer or a restart) are
reported as repeats and counted once, as the services count them. Standard library only.
"""
import argparse
import json
import signal
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MASK = "***"
SECRET_FIELDS = {"api_key", "app_token", "api_secret", "firebase_app_id"}
MAX_BODY = 4 * 1024 * 1024


class Sink:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.seen = set()
        self.counts = {"amplitude": 0, "adjust": 0, "firebase": 0}
        self.repeats = {"amplitude": 0, "adjust": 0, "firebase": 0}
        self.requests = 0
        self.log = open(args.log, "a", buffering=1) if args.log else None

    def next_request_fails(self):
        with self.lock:
            self.requests += 1
            return self.requests <= self.args.fail_first

    def record(self, service, name, event_id, details):
        with self.lock:
            repeat = event_id is not None and (service, event_id) in self.seen
            if event_id is not None:
                self.seen.add((service, event_id))
            if repeat:
                self.repeats[service] += 1
            else:
                self.counts[service] += 1
        note = "  (repeat of an event already counted)" if repeat else ""
        print(f"[{service}] {name}{note}  {json.dumps(details, sort_keys=True)}", flush=True)
        if self.log:
            self.log.write(json.dumps({"service": service, "event": name, "id": event_id, "repeat": repeat,
                                       "details": details}) + "\n")

    def summary(self):
        with self.lock:
            parts = [f"{s}: {self.counts[s]} events ({self.repeats[s]} repeats)" for s in self.counts]
        return "; ".join(parts)


def masked_pairs(pairs):
    return {k: (MASK if k in SECRET_FIELDS else v) for k, v in pairs}


class Handler(BaseHTTPRequestHandler):
    sink = None
    server_version = "analytics-sink/1"

    def log_message(self, fmt, *args):  # the events are printed instead
        pass

    def answer(self, status, body, content_type="application/json"):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_BODY:
            return None
        return self.rfile.read(length)

    def refuse_if_failing(self):
        if self.sink.next_request_fails():
            print(f"[sink] answering 503 to {self.command} {self.path.split('?')[0]} (--fail-first)", flush=True)
            self.answer(503, '{"error":"sink: failing on purpose"}')
            return True
        return False

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/attribution":
            return self.answer(404, '{"error":"unknown path"}')
        if self.refuse_if_failing():
            return None
        query = masked_pairs(urllib.parse.parse_qsl(url.query))
        print(f"[adjust] attribution asked  {json.dumps(query, sort_keys=True)}", flush=True)
        if self.sink.args.no_attribution:
            return self.answer(200, json.dumps({"adid": "sink-adid", "ask_in": 5000}))
        attribution = {"tracker_token": "sink01", "tracker_name": "Sink::Campaign", "network": self.sink.args.network,
                       "campaign": "sink-campaign", "adgroup": "sink-adgroup", "creative": "sink-creative",
                       "click_label": ""}
        return self.answer(200, json.dumps({"adid": "sink-adid", "attribution": attribution}))

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        raw = self.body()
        if raw is None:
            return self.answer(413, '{"error":"too large"}')
        if self.refuse_if_failing():
            return None
        if url.path == "/2/httpapi":
            return self.amplitude(raw)
        if url.path in ("/event", "/ad_revenue"):
            return self.adjust(url.path, raw)
        if url.path == "/mp/collect":
            return self.firebase(url.query, raw)
        return self.answer(404, '{"error":"unknown path"}')

    def amplitude(self, raw):
        try:
            payload = json.loads(raw)
            events = payload["events"]
        except (ValueError, KeyError, TypeError):
            return self.answer(400, '{"code":400,"error":"Invalid JSON request body"}')
        if not payload.get("api_key"):
            return self.answer(400, '{"code":400,"error":"Invalid API key"}')
        for event in events:
            self.sink.record("amplitude", event.get("event_type"), event.get("insert_id"),
                             {"event_properties": event.get("event_properties"),
                              "session_id": event.get("session_id"),
                              "user_properties": len(event.get("user_properties") or {})})
        return self.answer(200, json.dumps({"code": 200, "events_ingested": len(events),
                                            "payload_size_bytes": len(raw),
                                            "server_upload_time": int(time.time() * 1000)}))

    def adjust(self, path, raw):
        fields = urllib.parse.parse_qsl(raw.decode("utf-8", "replace"))
        values = dict(fields)
        if not values.get("app_token"):
            return self.answer(400, '{"error":"Event request failed (Invalid app token)"}')
        name = values.get("event_token") if path == "/event" else "ad_revenue"
        details = masked_pairs(fields)
        if "Authorization" in self.headers:
            details["Authorization"] = "Bearer " + MASK
        try:
            details["callback_params"] = json.loads(details.get("callback_params", "{}"))
        except ValueError:
            pass
        # Adjust has no id of ours to count a repeat by: each request counts.
        self.sink.record("adjust", name, None, details)
        return self.answer(200, '{"status":"OK"}')

    def firebase(self, query, raw):
        keys = dict(urllib.parse.parse_qsl(query))
        if not keys.get("api_secret") or not keys.get("firebase_app_id"):
            return self.answer(403, "")
        try:
            events = json.loads(raw)["events"]
        except (ValueError, KeyError, TypeError):
            return self.answer(400, "")
        for event in events:
            params = dict(event.get("params") or {})
            self.sink.record("firebase", event.get("name"), params.pop("event_id", None), {"params": params})
        return self.answer(204, b"", "text/plain")


def write_settings(path, port):
    base = f"http://127.0.0.1:{port}"
    settings = {
        "amplitudeApiKey": "sink-amplitude-key", "amplitudeServerUrl": base,
        "enableAmplitudeAndroid": True,
        "adjustAndroidAppToken": "sink-adjust-token", "adjustApiToken": "sink-s2s-token", "adjustServerUrl": base,
        "enableAdjustAndroid": True,
        "firebaseAppId": "1:sink:android:app", "firebaseApiSecret": "sink-firebase-secret", "firebaseServerUrl": base,
        "enableFirebaseAndroid": True,
        "maxWaitForInstallParameters": 2,
    }
    with open(path, "w") as f:
        json.dump(settings, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8765, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--write-settings", metavar="FILE",
                        help="write an analytics settings file that points the game at this sink")
    parser.add_argument("--fail-first", type=int, default=0, metavar="N",
                        help="answer 503 to the first N requests (to watch the retries)")
    parser.add_argument("--no-attribution", action="store_true",
                        help="never give an attribution (the game opens its gate on the time-out)")
    parser.add_argument("--network", default="Instagram Installs", help="the attribution's network")
    parser.add_argument("--log", metavar="FILE", help="also append every event as a JSON line to FILE")
    args = parser.parse_args()

    # A plain kill prints the summary too.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    Handler.sink = Sink(args)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    port = server.server_address[1]
    if args.write_settings:
        write_settings(args.write_settings, port)
        print(f"[sink] settings for the game written to {args.write_settings}", flush=True)
    print(f"[sink] listening on http://127.0.0.1:{port}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
        print(f"[sink] {Handler.sink.summary()}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

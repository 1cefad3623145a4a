#!/usr/bin/env python3
"""Each LyrLogger reading once, as CSV lines on standard output.

Subscribes to the readings of every bench at QoS 1 on a persistent session (readings published
while this consumer is away wait for it at the broker), and keeps the first of each
(serial, run_id, capture): a logger sends again what the broker had not confirmed when the
connection dropped or the logger restarted, so a reading may arrive twice.

    python3 consumer.py --host broker.lab >> readings.csv

Columns: bench, serial, run_id, capture, time, value, value_text, judgement, temperature.
Needs paho-mqtt 1.6 (Debian: python3-paho-mqtt).
"""

import argparse
import csv
import json
import signal
import sys

import paho.mqtt.client as mqtt

COLUMNS = ("serial", "run_id", "capture", "time", "value", "value_text", "judgement",
           "temperature")


class Deduplicator:
    """The capture numbers seen of each run, a run being (serial, run_id). An archive that keeps
    the readings in a database does the same with a unique key on the three columns."""

    def __init__(self):
        self.runs = {}

    def first(self, reading):
        seen = self.runs.setdefault((reading["serial"], reading["run_id"]), set())
        if reading["capture"] in seen:
            return False
        seen.add(reading["capture"])
        return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="localhost")
    parser.add_argument("--port", type=int, default=1883)
    parser.add_argument("--prefix", default="lyrlogger", help="[PUBLISH] TopicPrefix")
    parser.add_argument("--client-id", default="lab-consumer",
                        help="the session the broker keeps for this consumer; one per consumer")
    parser.add_argument("--cafile", help="mqtts: the authority of the broker's certificate")
    parser.add_argument("--user")
    parser.add_argument("--password-file", help="its first line is the password")
    args = parser.parse_args()

    client = mqtt.Client(client_id=args.client_id, clean_session=False)
    if args.cafile:
        client.tls_set(ca_certs=args.cafile)
    if args.user:
        password = None
        if args.password_file:
            with open(args.password_file, encoding="utf-8") as f:
                password = f.readline().rstrip("\r\n")
        client.username_pw_set(args.user, password)

    out = csv.writer(sys.stdout, lineterminator="\n")
    dedup = Deduplicator()
    readings = f"{args.prefix}/+/+/reading"

    def on_connect(client, _userdata, _flags, rc):
        if rc != 0:
            print(f"connection refused: {mqtt.connack_string(rc)}", file=sys.stderr, flush=True)
            return
        client.subscribe(readings, qos=1)

    def on_subscribe(_client, _userdata, _mid, _granted):
        print(f"subscribed to {readings}", file=sys.stderr, flush=True)

    def on_message(_client, _userdata, msg):
        try:
            reading = json.loads(msg.payload)
        except ValueError:
            print(f"not JSON on {msg.topic}", file=sys.stderr, flush=True)
            return
        if not dedup.first(reading):
            return
        bench = msg.topic.split("/")[-3]
        out.writerow([bench] + ["" if reading.get(c) is None else reading[c] for c in COLUMNS])
        sys.stdout.flush()

    client.on_connect = on_connect
    client.on_subscribe = on_subscribe
    client.on_message = on_message
    signal.signal(signal.SIGTERM, lambda *_: client.disconnect())
    client.connect_async(args.host, args.port, keepalive=30)
    try:
        client.loop_forever(retry_first_connection=True)
    except KeyboardInterrupt:
        client.disconnect()


if __name__ == "__main__":
    main()

#!/bin/sh
# Every reading of every bench on the lab's broker, one line each: the topic, a blank, and the
# reading's JSON. Readings published while this consumer is away wait for it at the broker: the
# session is persistent (-c with a client id of its own) and the subscription at QoS 1. A
# reading may come twice (after a reconnect of a logger); keep the first of each
# (serial, run_id, capture).
#
#   BROKER=broker.lab ./mosquitto_sub.sh >> readings.txt
#
# BROKER and PORT name the broker, PREFIX LyrLogger's topic prefix ([PUBLISH] TopicPrefix),
# CLIENT_ID the session the broker keeps for this consumer: one per consumer. For mqtts add
# --cafile FILE (and PORT=8883). For a login, put "-u USER" and "-P PASSWORD" in
# ~/.config/mosquitto_sub (mode 600), which mosquitto_sub reads first: a password on the command
# line is seen by every user of the machine.
exec mosquitto_sub -h "${BROKER:-localhost}" -p "${PORT:-1883}" \
    -c -i "${CLIENT_ID:-lab-readings}" -q 1 \
    -t "${PREFIX:-lyrlogger}/+/+/reading" -v

#!/usr/bin/env python3
"""A peer that answers every printer search with many printers at once.

Each answer comes from an address of its own (the program takes a printer's address
from the answer's source), so the addresses must be on an interface of this machine:
run it in a network namespace of your own, where --setup DEV adds them to DEV (a dummy
interface is enough: the search's multicast request loops back to this peer).

  unshare -n sh -c 'ip link set lo up; ip link add d0 type dummy; ip link set d0 up multicast on; ...'
  discovery_flood.py --setup d0 --count 500

The search request is "#ZantorDiscovery;request;..." on UDP 5354 to 224.0.0.251 (and
the subnet's broadcast); each answer is the simulator's ten-field form.
"""

import argparse
import ipaddress
import select
import socket
import struct
import subprocess
import sys
import time

GROUP = "224.0.0.251"
PORT = 5354


def addresses(first, count):
    start = ipaddress.IPv4Address(first)
    return [str(start + i) for i in range(count)]


def answer(address, index):
    name = f"QV420-F{index:03d}"
    uid = f"QV4200F{index:05X}"
    fields = ["#ZantorDiscovery", "response", "1", address, name, "ZANTOR QV-420", "QV-420", uid, address, "#End\n"]
    return ";".join(fields).encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--first", default="10.77.1.1", help="the first answering address")
    parser.add_argument("--count", type=int, default=500, help="how many printers answer")
    parser.add_argument("--prefix", type=int, default=16, help="prefix length of the addresses (with --setup)")
    parser.add_argument("--setup", metavar="DEV", help="add the addresses to DEV first (needs CAP_NET_ADMIN)")
    parser.add_argument("--gap-us", type=int, default=0, help="pause between two answers, in microseconds")
    args = parser.parse_args()

    peers = addresses(args.first, args.count)
    if args.setup:
        for address in peers:
            subprocess.run(["ip", "addr", "add", f"{address}/{args.prefix}", "dev", args.setup],
                           check=False, stderr=subprocess.DEVNULL)

    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("", PORT))
    membership = struct.pack("4s4s", socket.inet_aton(GROUP), socket.inet_aton(peers[0]))
    listener.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)

    senders = []
    for address in peers:
        sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sender.bind((address, 0))
        senders.append(sender)
    print(f"discovery_flood: {len(senders)} printers from {peers[0]} to {peers[-1]}, listening on {PORT}",
          flush=True)

    answered = 0
    while True:
        ready, _, _ = select.select([listener], [], [])
        if not ready:
            continue
        data, source = listener.recvfrom(2048)
        if b"#ZantorDiscovery;request;" not in data:
            continue
        began = time.monotonic()
        for index, sender in enumerate(senders):
            sender.sendto(answer(peers[index], index), source)
            if args.gap_us:
                time.sleep(args.gap_us / 1e6)
        answered += 1
        print(f"discovery_flood: search {answered} from {source[0]}:{source[1]} answered "
              f"{len(senders)} times in {1000 * (time.monotonic() - began):.1f} ms", flush=True)


if __name__ == "__main__":
    sys.exit(main())

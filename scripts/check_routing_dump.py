#!/usr/bin/env python3
"""Checks the routing tables in a state dump (city-headless --dump-state) against Dijkstra.

Reads the crossroads' built connections from the dump, runs Dijkstra from every crossroad over
them and compares every table entry: same reachable targets, distances within a relative 1e-4, and
every next hop a neighbour that lies on a shortest way. Prints a summary; exits 1 on a mismatch.

    python3 scripts/check_routing_dump.py /tmp/city.json
"""
import heapq
import json
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        dump = json.load(f)
    crossroads = {c["id"]: c for c in dump.get("crossroads", [])}
    edges = {i: {e["id"]: e["distance"] for e in c["connections"]} for i, c in crossroads.items()}
    problems, entries, pairs = [], 0, 0
    for source in crossroads:
        dist = {source: 0.0}
        queue = [(0.0, source)]
        while queue:
            d, u = heapq.heappop(queue)
            if d > dist[u]:
                continue
            for v, w in edges.get(u, {}).items():
                if d + w < dist.get(v, float("inf")):
                    dist[v] = d + w
                    heapq.heappush(queue, (dist[v], v))
        routes = {int(k): v for k, v in crossroads[source]["routes"].items()}
        reachable = {t for t in dist if t != source}
        pairs += len(reachable)
        for target in reachable - set(routes):
            problems.append("%d -> %d: reachable (%.3f) but no entry" % (source, target, dist[target]))
        for target, route in routes.items():
            entries += 1
            if target not in dist:
                problems.append("%d -> %d: an entry for an unreachable crossroad" % (source, target))
                continue
            if abs(route["distance"] - dist[target]) > 1e-4 * (1 + dist[target]):
                problems.append("%d -> %d: table %.4f, Dijkstra %.4f" % (source, target, route["distance"], dist[target]))
            nxt = route["next"]
            if nxt not in edges[source]:
                problems.append("%d -> %d: next hop %s is no neighbour" % (source, target, nxt))
                continue
            # The next hop must lie on a shortest way to the target.
            from_next = 0.0 if nxt == target else crossroads[nxt]["routes"].get(str(target), {}).get("distance")
            if from_next is None or abs(edges[source][nxt] + from_next - dist[target]) > 1e-4 * (1 + dist[target]):
                problems.append("%d -> %d: next hop %d is off the shortest way" % (source, target, nxt))
    print("routingReady %s, %d crossroads, %d reachable pairs, %d table entries, %d problems"
          % (dump.get("routingReady"), len(crossroads), pairs, entries, len(problems)))
    for p in problems[:20]:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

"""Checks the folder-level include graph of server/src: prints two-way pairs, strongly connected
groups (cycles) and the files outside app/ that include the application context, and fails when
there is any cycle or any file outside app/ (main.cpp aside) includes a header of app/: app/ is the
composition root that wires the domains, never a dependency of them."""
import collections, os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else "server/src"
os.chdir(root)
g = collections.defaultdict(set)
for d, _, fs in os.walk("."):
    for f in fs:
        if not f.endswith((".cpp", ".hpp")):
            continue
        p = os.path.join(d, f)
        parts = p.split("/")
        src = parts[1] if len(parts) > 2 else "."
        for m in re.findall(r'#include\s+"([^"]+)"', open(p).read()):
            t = m.split("/")[0] if "/" in m else src
            if t != src and os.path.isdir(t):
                g[src].add(t)
nodes = set(g) | {t for v in g.values() for t in v}
pairs = sorted({tuple(sorted((a, b))) for a in nodes for b in g[a] if a in g[b]})
print(len(pairs), "two-way folder pairs:", pairs)
idx, low, st, on, res, n = {}, {}, [], set(), [], [0]
sys.setrecursionlimit(10000)
def sc(v):
    idx[v] = low[v] = n[0]; n[0] += 1; st.append(v); on.add(v)
    for w in sorted(g[v]):
        if w not in idx:
            sc(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], idx[w])
    if low[v] == idx[v]:
        c = []
        while True:
            w = st.pop(); on.discard(w); c.append(w)
            if w == v: break
        if len(c) > 1: res.append(sorted(c))
for v in sorted(nodes):
    if v not in idx: sc(v)
print("cyclic groups:", [(len(c), c) for c in res])
cnt = sum(1 for d, _, fs in os.walk(".") for f in fs
          if not d.startswith("./app") and f.endswith((".cpp", ".hpp"))
          and "app/app_context.hpp" in open(os.path.join(d, f)).read())
print("files outside app/ including app/app_context.hpp:", cnt)
upward = sorted(os.path.join(d, f)[2:] for d, _, fs in os.walk(".") for f in fs
                if not d.startswith("./app") and f.endswith((".cpp", ".hpp")) and f != "main.cpp"
                and re.search(r'#include\s+"app/', open(os.path.join(d, f)).read()))
if upward:
    print("files outside app/ including app/:", " ".join(upward))
sys.exit(1 if pairs or res or upward else 0)

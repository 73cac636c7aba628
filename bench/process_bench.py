#!/usr/bin/python3
"""Whole-process benchmarks of the tool against qrencode, zint and segno, side by side in one run.

Usage: process_bench.py TILEMARK WORK_FOLDER [--baseline TILEMARK] [--static TILEMARK]

--baseline adds another build of the tool (an older one, say) to every table; --static adds a
statically linked one to the one-process table.

1. Instructions per PNG (callgrind over batches of two sizes, the difference per record): the
   whole record, the PNG writer and the encoder, at 5 px a module (the default) and at 2.
2. File sizes for the same symbols: version 2, level L, mask 2, a 4-module quiet zone, 2 and 5
   px a module, from tilemark, zint and segno.
3. One symbol per process: CPU time (user + system, from wait4) of ROUNDS rounds, each running
   the processes in its own order, each timed run right after an untimed one of itself; the
   ratio to qrencode, callgrind's instructions with the dynamic loader's share.
4. RECORDS short URLs to PNG files in a folder on disk and on tmpfs (/dev/shm): the floor (a
   bare create-write-close loop, bench/file_floor.c) with 1 and all threads, tilemark --batch
   with -j 1 and all, zint --batch; without a flush and with one at the end: files a second,
   the fraction of the floor of the same threads and flush, and the ratio to zint. The floor
   also makes its files as tilemark does (nameless, then linked, so that no reader sees a part),
   which shows what that guarantee costs.
5. A million records streamed through tilemark --batch: peak memory.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

URL = "https://example.jp/"
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "40"))
RECORDS = int(os.environ.get("BENCH_RECORDS", "20000"))
REPEATS = int(os.environ.get("BENCH_REPEATS", "3"))
MILLION = int(os.environ.get("BENCH_MILLION", "1000000"))
SIZE_RECORDS = 100
# The orders of the rounds; printed, so that a run can be repeated as it was.
SEED = int(os.environ.get("BENCH_SEED", "20261220"))
# callgrind counts a "rep stos" byte by byte; the vector loops are counted as they run.
TUNABLES = "glibc.cpu.x86_rep_stosb_threshold=0x7fffffff:glibc.cpu.x86_rep_movsb_threshold=0x7fffffff"
HERE = os.path.dirname(os.path.abspath(__file__))


def run(argv, stdin=None, stdout=subprocess.DEVNULL, peak_file=None):
    """Runs argv; returns (wall seconds, cpu seconds, peak KiB, standard output). With
    `peak_file` it runs under GNU time, whose small process is what forks: the kernel counts
    the memory of a process before its exec in the child's peak, and this Python's would swamp
    the tool's."""
    if peak_file:
        argv = ["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv
    start = time.monotonic()
    child = subprocess.Popen(argv, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if child.returncode != 0:
        sys.exit(f"bench: {' '.join(argv[:3])}... failed ({child.returncode}): {err.strip()[-300:]}")
    peak = usage.ru_maxrss
    if peak_file:
        with open(peak_file) as f:
            peak = int(f.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, peak


def callgrind(argv, work, inclusive):
    """Runs argv under callgrind; returns callgrind_annotate's (count, line) pairs, inclusive or
    self cost, and the program's total."""
    out = os.path.join(work, "callgrind.out")
    env = dict(os.environ, GLIBC_TUNABLES=TUNABLES)
    with open(os.path.join(work, "callgrind.stdout"), "wb") as sink:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
                       env=env, stdout=sink, stderr=subprocess.DEVNULL, check=True)
    text = subprocess.run(["callgrind_annotate", f"--inclusive={'yes' if inclusive else 'no'}",
                           "--threshold=100", out], capture_output=True, text=True).stdout
    lines, total = [], 0
    for line in text.splitlines():
        fields = line.split()
        if not fields or not fields[0].replace(",", "").isdigit():
            continue
        count = int(fields[0].replace(",", ""))
        if "PROGRAM TOTALS" in line:
            total = count
        else:
            lines.append((count, line))
    return lines, total


def loader_share(argv, work):
    """Instructions of one run, and the share of them spent in the dynamic loader."""
    lines, total = callgrind(argv, work, inclusive=False)
    loader = sum(count for count, line in lines if "ld-linux" in line)
    return total, (loader / total if total else 0)


def write_urls(path, count):
    with open(path, "w") as f:
        for i in range(1, count + 1):
            f.write(f"https://example.jp/item/{i}\n")


def clean(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def instructions(tools, work):
    low, high = 100, 600
    lists = {}
    for n in (low, high):
        lists[n] = os.path.join(work, f"urls{n}.txt")
        write_urls(lists[n], n)
    out = os.path.join(work, "out")
    print(f"Instructions per PNG of a short URL (callgrind: a --batch -j 1 of {high} records less "
          f"one of {low}, per record)")
    print(f"{'tool':18} {'px':>3} {'record':>10} {'PNG writer':>11} {'encoder':>9} "
          f"{'writer ÷ encoder':>17}")
    for name, tool in tools:
        for cell in (5, 2):
            parts = {}
            for n in (low, high):
                clean(out)
                lines, total = callgrind([tool, "--batch", lists[n], "-j", "1", "-s", str(cell),
                                          "-o", out + "/{n}.png"], work, inclusive=True)
                writer = max((c for c, l in lines if "tilemark::buildPng(" in l), default=0)
                encoder = max((c for c, l in lines if "tilemark_encode" in l), default=0)
                parts[n] = (total, writer, encoder)
            per = [(parts[high][i] - parts[low][i]) / (high - low) for i in range(3)]
            ratio = per[1] / per[2] if per[2] else 0
            print(f"{name:18} {cell:3} {per[0]:10,.0f} {per[1]:11,.0f} {per[2]:9,.0f} "
                  f"{ratio:17.2f}")
    print()


def sizes(tools, work):
    urls = os.path.join(work, "size-urls.txt")
    write_urls(urls, SIZE_RECORDS)
    out = os.path.join(work, "out")
    print(f"PNG bytes of the same {SIZE_RECORDS} symbols (https://example.jp/item/1 ..): version 2, "
          f"level L, mask 2, 4-module quiet zone; the total")
    columns = [name for name, _ in tools] + ["zint", "segno"]
    print(f"{'px a module':12}" + "".join(f"{c:>18}" for c in columns) + f"{'tilemark ÷ best peer':>22}")
    for cell in (2, 5):
        totals = []
        for name, tool in tools:
            clean(out)
            run([tool, "--batch", urls, "-j", "1", "-v", "2", "-m", "2", "-l", "L", "--margin",
                 "4", "-s", str(cell), "-o", out + "/{n}.png"])
            totals.append(sum(os.path.getsize(os.path.join(out, f)) for f in os.listdir(out)))
        clean(out)
        # zint's X-dimension is 2 px at scale 1.
        run(["zint", "-b", "58", "--secure=1", "--vers=2", "--mask=2", "--quietzones",
             f"--scale={cell / 2}", "--filetype=png", "--batch", "-i", urls, "-o",
             out + "/~~~~~~.png"])
        totals.append(sum(os.path.getsize(os.path.join(out, f)) for f in os.listdir(out)))
        clean(out)
        # segno's own numbering of the masks and its segments give other data modules than
        # tilemark's and zint's (which are the same); the size, level and structure are these.
        script = ("import segno, sys\n"
                  f"for i, line in enumerate(open({urls!r}), 1):\n"
                  "    segno.make_qr(line.rstrip('\\n'), error='L', version=2, mask=2,"
                  " boost_error=False).save(f'" + out + "/{i}.png', scale=" + str(cell) +
                  ", border=4)\n")
        run(["/usr/bin/python3", "-c", script])
        totals.append(sum(os.path.getsize(os.path.join(out, f)) for f in os.listdir(out)))
        best_peer = min(totals[-2:])
        print(f"{cell:<12}" + "".join(f"{t:18,}" for t in totals) +
              f"{totals[0] / best_peer:22.3f}")
    print("(segno's data modules differ from tilemark's and zint's, which are pixel for pixel "
          "the same)")
    clean(out)
    print()


def single(tools, work, static):
    picture = os.path.join(work, "one.png")
    rows = {}
    if static:
        rows["tilemark static"] = [static, "-o", picture, URL]
    for name, tool in tools:
        rows[name] = [tool, "-o", picture, URL]
    rows.update({
        "qrencode": ["qrencode", "-o", picture, URL],
        "zint": ["zint", "-b", "58", "--filetype=png", "-o", picture, "-d", URL],
        "segno": ["/usr/bin/python3", "-m", "segno.cli", "-o", picture, URL],
        # The floor: a process that starts and ends.
        "true": ["/bin/true"],
    })

    def once(argv):
        if os.path.exists(picture):
            os.unlink(picture)
        return run(argv)

    # Each round runs the rows in an order of its own, and each timed run right after an
    # untimed one of the same command: no row pays for the caches the row before it left (the
    # static tool did after segno's Python in a fixed order).
    order = random.Random(SEED)
    cpu = {name: [] for name in rows}
    for _ in range(ROUNDS):
        names = list(rows)
        order.shuffle(names)
        for name in names:
            once(rows[name])
            cpu[name].append(once(rows[name])[1])
    sizes = {}
    for name, argv in rows.items():
        once(argv)
        sizes[name] = os.path.getsize(picture) if os.path.exists(picture) else 0
    print(f"One short URL ({URL}) to a new PNG file, one process each: median CPU time "
          f"(user + system) of {ROUNDS} rounds, each in its own order (seed {SEED}) and each run "
          f"after a warm-up run of itself, and callgrind")
    print(f"{'process':18} {'CPU µs':>8} {'× qrencode':>11} {'instructions':>13} {'loader':>7} "
          f"{'PNG bytes':>10}")
    base = statistics.median(cpu["qrencode"])
    for name, argv in rows.items():
        median = statistics.median(cpu[name])
        if os.path.exists(picture):
            os.unlink(picture)
        count, loader = loader_share(argv, work)
        print(f"{name:18} {median * 1e6:8.0f} {median / base:11.2f} {count:13,} "
              f"{loader * 100:6.1f}% {sizes[name]:10}")
    print("(default picture sizes differ: tilemark 5 px a module with a 4-module margin, "
          "qrencode 3 px, zint 2 px without margin, segno 1 px with a 4-module border)")
    print()


def batch(tools, work):
    urls = os.path.join(work, "urls.txt")
    write_urls(urls, RECORDS)
    floor = os.path.join(work, "file_floor")
    subprocess.run(["cc", "-O2", "-pthread", "-o", floor, os.path.join(HERE, "file_floor.c")],
                   check=True)
    cores = os.cpu_count()
    folders = [("disk", os.path.join(work, "out"))]
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.access(shm, os.W_OK):
        folders.append(("tmpfs", os.path.join(shm, f"tilemark-bench-{os.getpid()}")))
    # The floor writes a file as large as tilemark's for a record (level L, 2 px a module, a
    # 4-module quiet zone: 66 x 66 px).
    sample = os.path.join(work, "sample.png")
    run([tools[0][1], "-s", "2", "-o", sample, "https://example.jp/item/12345"])
    order = random.Random(SEED)
    print(f"{RECORDS:,} short URLs to new PNG files in one folder (level L, 2 px a module, "
          f"4-module quiet zone), the median of {REPEATS} runs, each round of the runs in its "
          f"own order (seed {SEED}); {cores} processors")
    print(f"{'folder':6} {'flush':6} {'run':30} {'files/s':>9} {'× floor':>8} {'× zint':>7} "
          f"{'CPU s':>7} {'peak MB':>8}")
    table = []
    for kind, folder in folders:
        for sync in (False, True):
            flag = "--sync" if sync else "--no-sync"
            runs = []
            for jobs in (1, cores):
                threads = f"{jobs} thread{'s' if jobs > 1 else ''}"
                runs.append((f"floor {threads}", jobs, True,
                             [floor, folder, str(RECORDS), sample, str(jobs)] +
                             (["sync"] if sync else [])))
                # The same with each file made as tilemark makes it: nameless, then linked.
                runs.append((f"floor nameless {threads}", jobs, False,
                             [floor, folder, str(RECORDS), sample, str(jobs), "nameless"] +
                             (["sync"] if sync else [])))
                for name, tool in tools:
                    # An older build may not know --no-sync; it always flushes.
                    argv = [tool, "--batch", urls, "-j", str(jobs), "-s", "2", "-o",
                            folder + "/{n}.png"]
                    if name == tools[0][0]:
                        argv.insert(1, flag)
                    elif not sync:
                        continue
                    runs.append((f"{name} -j {jobs}", jobs, False, argv))
            if not sync:
                runs.append(("zint --batch", 1, False,
                             ["zint", "-b", "58", "--secure=1", "--quietzones", "--filetype=png",
                              "--batch", "-i", urls, "-o", folder + "/~~~~~~.png"]))
            # The repeats go round the runs, each round in its own order, so that no run
            # always follows the same one and a slow spell of the disk is shared out.
            results = {name: [] for name, _, _, _ in runs}
            for _ in range(REPEATS):
                for name, jobs, is_floor, argv in order.sample(runs, len(runs)):
                    clean(folder)
                    wall, cpu, peak = run(argv, peak_file=os.path.join(work, "peak"))
                    made = len(os.listdir(folder))
                    if made != RECORDS:
                        sys.exit(f"bench: {name} made {made} files, not {RECORDS}")
                    results[name].append((wall, cpu, peak))
            for name, jobs, is_floor, argv in runs:
                table.append((kind, sync, name, jobs, is_floor,
                              RECORDS / statistics.median(r[0] for r in results[name]),
                              statistics.median(r[1] for r in results[name]),
                              max(r[2] for r in results[name])))
        shutil.rmtree(folder, ignore_errors=True)
    goals = []
    for kind, sync, name, jobs, is_floor, rate, cpu, peak in table:
        floor_rate = next(r[5] for r in table
                          if r[0] == kind and r[1] == sync and r[4] and r[3] == jobs)
        zint = next(r[5] for r in table if r[0] == kind and r[2] == "zint --batch")
        print(f"{kind:6} {'sync' if sync else 'none':6} {name:30} {rate:9.0f} "
              f"{rate / floor_rate:8.2f} {rate / zint:7.2f} {cpu:7.2f} {peak / 1024:8.1f}")
        if name.startswith(tools[0][0] + " -j"):
            goals.append((kind, sync, jobs, rate / floor_rate, rate / zint))
    print("goals: -j 1 without flush on disk >= 0.8 of the floor and >= 5x zint; -j N on tmpfs "
          ">= 0.7 of the floor of N threads; with the flush >= 0.8 of the flushed floor")
    for kind, sync, jobs, fraction, zint in goals:
        print(f"  {kind:6} {'sync' if sync else 'none':6} -j {jobs:<3} {fraction:.2f} of the floor, "
              f"{zint:.2f}x zint")
    print()


def million(tool, work):
    if MILLION <= 0:
        return
    out = os.path.join(work, "out")
    clean(out)
    feeder = subprocess.Popen(
        ["/usr/bin/python3", "-c",
         f"import sys\nfor i in range(1, {MILLION} + 1): sys.stdout.write(f'https://example.jp/item/{{i}}\\n')"],
        stdout=subprocess.PIPE)
    wall, cpu, peak = run([tool, "--batch", "-", "--no-sync", "-s", "2", "-o", out + "/{n}.png"],
                          stdin=feeder.stdout, peak_file=os.path.join(work, "peak"))
    feeder.stdout.close()
    feeder.wait()
    print(f"{MILLION:,} records from a pipe: {wall:.1f} s, {MILLION / wall:.0f} files/s, "
          f"peak memory {peak / 1024:.1f} MB (goal < 64 MB)")
    shutil.rmtree(out, ignore_errors=True)


def main():
    args = sys.argv[1:]
    baseline = static = None
    if "--baseline" in args:
        i = args.index("--baseline")
        baseline = args[i + 1]
        del args[i:i + 2]
    if "--static" in args:
        i = args.index("--static")
        static = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    tilemark, work = args
    tools = [("tilemark", tilemark)]
    if baseline:
        tools.append(("tilemark baseline", baseline))
    instructions(tools, work)
    sizes(tools, work)
    single(tools, work, static)
    batch(tools, work)
    million(tilemark, work)


if __name__ == "__main__":
    main()

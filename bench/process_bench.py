#!/usr/bin/python3
"""Whole-process benchmarks of the tool against qrencode, zint and segno, side by side in one run.

Usage: process_bench.py TILEMARK WORK_FOLDER

1. One symbol per process: CPU time (user + system, from wait4) of ROUNDS paired runs in
   turns, the file size, and callgrind's instructions with the dynamic loader's share.
2. 100,000 short URLs to PNG files: tilemark --batch on all processors and with -j 1,
   zint --batch, and a shell loop of qrencode over the first 2,000 (scaled up): files per
   second, ratios and peak memory.
3. A million records streamed through tilemark --batch: peak memory.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

URL = "https://example.jp/"
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "40"))
RECORDS = int(os.environ.get("BENCH_RECORDS", "100000"))
LOOP_RECORDS = 2000
MILLION = int(os.environ.get("BENCH_MILLION", "1000000"))
# callgrind counts a "rep stos" byte by byte; the vector loops are counted as they run.
TUNABLES = "glibc.cpu.x86_rep_stosb_threshold=0x7fffffff:glibc.cpu.x86_rep_movsb_threshold=0x7fffffff"


def run(argv, stdin=None, stdout=subprocess.DEVNULL, peak_file=None):
    """Runs argv; returns (wall seconds, cpu seconds, peak KiB). With `peak_file` it runs under
    GNU time, whose small process is what forks: the kernel counts the memory of a process
    before its exec in the child's peak, and this Python's would swamp the tool's."""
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


def callgrind(argv, work):
    """Instructions of one run, and the share of them spent in the dynamic loader."""
    out = os.path.join(work, "callgrind.out")
    env = dict(os.environ, GLIBC_TUNABLES=TUNABLES)
    with open(os.path.join(work, "callgrind.stdout"), "wb") as sink:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
                       env=env, stdout=sink, stderr=subprocess.DEVNULL, check=True)
    text = subprocess.run(["callgrind_annotate", "--threshold=100", out],
                          capture_output=True, text=True).stdout
    total = loader = 0
    for line in text.splitlines():
        fields = line.split()
        if not fields or not fields[0].replace(",", "").isdigit():
            continue
        count = int(fields[0].replace(",", ""))
        if "PROGRAM TOTALS" in line:
            total = count
        elif "ld-linux" in line:
            loader += count
    return total, (loader / total if total else 0)


def single(tilemark, work):
    picture = os.path.join(work, "one.png")
    tools = {
        "tilemark": [tilemark, "-o", picture, URL],
        # The same picture through standard output: no temporary file, rename or flush.
        "tilemark>": [tilemark, "-t", "png", URL],
        "qrencode": ["qrencode", "-o", picture, URL],
        "zint": ["zint", "-b", "58", "--filetype=png", "-o", picture, "-d", URL],
        "segno": ["/usr/bin/python3", "-m", "segno.cli", "-o", picture, URL],
    }
    def once(name, argv):
        if not name.endswith(">"):
            return run(argv)
        with open(picture, "wb") as f:
            return run(argv, stdout=f)

    cpu = {name: [] for name in tools}
    for _ in range(ROUNDS):
        for name, argv in tools.items():
            cpu[name].append(once(name, argv)[1])
    sizes = {}
    for name, argv in tools.items():
        once(name, argv)
        sizes[name] = os.path.getsize(picture)
    print(f"One short URL ({URL}) to PNG, one process each: median CPU time (user + system) of "
          f"{ROUNDS} runs in turns, and callgrind")
    print(f"{'tool':10} {'CPU µs':>8} {'× qrencode':>11} {'instructions':>13} {'loader':>7} "
          f"{'PNG bytes':>10}")
    base = statistics.median(cpu["qrencode"])
    for name, argv in tools.items():
        median = statistics.median(cpu[name])
        instructions, loader = callgrind(argv, work)
        print(f"{name:10} {median * 1e6:8.0f} {median / base:11.2f} {instructions:13,} "
              f"{loader * 100:6.1f}% {sizes[name]:10}")
    print("(tilemark> is tilemark -t png URL > FILE: the same picture without -o's temporary "
          "file, rename and flush to disk)")
    print("(default picture sizes differ: tilemark 5 px a module with a 4-module margin, "
          "qrencode 3 px, zint 2 px without margin, segno 1 px with a 4-module border)")
    print()


def clean(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def average_size(folder):
    names = os.listdir(folder)
    return sum(os.path.getsize(os.path.join(folder, n)) for n in names) / max(len(names), 1)


def batch(tilemark, work):
    urls = os.path.join(work, "urls.txt")
    with open(urls, "w") as f:
        for i in range(1, RECORDS + 1):
            f.write(f"https://example.jp/item/{i}\n")
    first = os.path.join(work, "first.txt")
    with open(urls) as f, open(first, "w") as g:
        for _ in range(LOOP_RECORDS):
            g.write(f.readline())
    out = os.path.join(work, "out")
    cores = os.cpu_count()
    # The same symbols everywhere: level L, 2 px a module, a 4-module quiet zone (66 x 66 px).
    loop = ('n=0; while IFS= read -r url; do n=$((n+1)); '
            f'qrencode -l L -s 2 -m 4 -o "{out}/$n.png" "$url"; done < "{first}"')
    runs = [
        (f"tilemark --batch (-j {cores})", [tilemark, "--batch", urls, "-s", "2", "-o",
                                            out + "/{n}.png"], RECORDS, 1),
        ("tilemark --batch -j 1", [tilemark, "--batch", urls, "-j", "1", "-s", "2", "-o",
                                   out + "/{n}.png"], RECORDS, 1),
        ("zint --batch", ["zint", "-b", "58", "--secure=1", "--quietzones", "--filetype=png",
                          "--batch", "-i", urls, "-o", out + "/~~~~~~.png"], RECORDS, 1),
        (f"qrencode loop (first {LOOP_RECORDS}, scaled)", ["bash", "-c", loop], LOOP_RECORDS,
         RECORDS / LOOP_RECORDS),
    ]
    print(f"{RECORDS:,} short URLs to PNG files (level L, 2 px a module, 4-module quiet zone), "
          f"{cores} processors")
    print(f"{'run':34} {'wall s':>8} {'files/s':>9} {'× zint':>7} {'CPU s':>8} {'peak MB':>8} "
          f"{'PNG bytes':>10}")
    rates = {}
    results = []
    for name, argv, files, scale in runs:
        clean(out)
        wall, cpu, peak = run(argv, peak_file=os.path.join(work, "peak"))
        made = len(os.listdir(out))
        if made != files:
            sys.exit(f"bench: {name} made {made} files, not {files}")
        rates[name] = files / wall
        results.append((name, wall * scale, files / wall, cpu * scale, peak / 1024,
                        average_size(out)))
    zint = rates["zint --batch"]
    for name, wall, rate, cpu, peak, size in results:
        print(f"{name:34} {wall:8.2f} {rate:9.0f} {rate / zint:7.2f} {cpu:8.2f} {peak:8.1f} "
              f"{size:10.0f}")
    parallel = rates[f"tilemark --batch (-j {cores})"] / rates["tilemark --batch -j 1"]
    print(f"goals: -j 1 against zint --batch {rates['tilemark --batch -j 1'] / zint:.2f}x "
          f"(goal 5x); all processors against -j 1 {parallel:.2f}x = {parallel / cores:.2f} of "
          f"{cores} processors (goal 0.7)")
    clean(out)
    print()


def million(tilemark, work):
    if MILLION <= 0:
        return
    out = os.path.join(work, "out")
    clean(out)
    feeder = subprocess.Popen(
        ["/usr/bin/python3", "-c",
         f"import sys\nfor i in range(1, {MILLION} + 1): sys.stdout.write(f'https://example.jp/item/{{i}}\\n')"],
        stdout=subprocess.PIPE)
    wall, cpu, peak = run([tilemark, "--batch", "-", "-s", "2", "-o", out + "/{n}.png"],
                          stdin=feeder.stdout, peak_file=os.path.join(work, "peak"))
    feeder.stdout.close()
    feeder.wait()
    print(f"{MILLION:,} records from a pipe: {wall:.1f} s, {MILLION / wall:.0f} files/s, "
          f"peak memory {peak / 1024:.1f} MB (goal < 64 MB)")
    shutil.rmtree(out, ignore_errors=True)


def main():
    tilemark, work = sys.argv[1], sys.argv[2]
    single(tilemark, work)
    batch(tilemark, work)
    million(tilemark, work)


if __name__ == "__main__":
    main()

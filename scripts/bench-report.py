#!/usr/bin/env python3
"""Runs the benchmarks of a Release build and prints a Markdown table of medians.

    scripts/bench-report.py [BUILD_DIR] [--repetitions N] [--runs N] [--pairs N] [--min-time S]

Every row comes from processes of its own, started by the build's bench/process_meter,
which reports their wall time, CPU time and peak resident memory:
  - the Google Benchmark programs of BUILD_DIR/bench, the median of N repetitions;
  - whole processes timed here: `tobrel-cli cifra` and `openssl enc -chacha20` on the same
    200 000-byte text, the median wall time of N runs. Each tobrel-cli run takes a fresh
    key from a list built beforehand by tobrel-cli itself (rebuilt, untimed, when used up);
  - tobrel-cli against the floor (bench/floor: the least work of the same operation), in
    pairs of whole processes run one after the other, the order swapped from pair to pair:
    `cifra` and `decifra` of 200 000 and of 1 000 characters and a 500-key `cifratore`.
    Each pair's output files are compared byte for byte, so both did the same work; the
    table gives the ratios tobrel-cli / floor of each pair's CPU and wall time (median,
    quartiles, extremes) and the difference of their peak resident memory.

Before every timed process run, untimed, the previous output is deleted and sync() flushes
what is pending, as the benchmarks do between iterations. Temporary folders go to TMPDIR
(default /tmp): point it at the disk you want to measure. Only the standard library.
"""

import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TEXT_LENGTH = 200_000
KEY_LENGTH_MIN = 200  # shorter first lines of CIFRATORE.txt are no key

# (program, benchmark, what the row measures, kind): "disk" rows write files and flush them.
BENCHMARKS = [
    ("list_build_bench", "BM_EncryptionListBuild", "Key list build: CIFRATORE.txt, 500 keys",
     "disk"),
    ("list_build_bench", "BM_DecryptionListBuild", "Key list build: Decifratore.txt, 500 keys",
     "disk"),
    ("message_bench", "BM_EncryptMessage", "Encryption of 200 000 characters", "disk"),
    ("message_bench", "BM_DecryptMessage", "Decryption of 200 000 characters", "disk"),
    ("message_bench", "BM_VerificationCopy", "Verification copy of 200 000 characters", "disk"),
    ("message_bench", "BM_GeneratorMillionDraws", "Generator: 1 000 000 draws", "cpu"),
    ("list_build_bench", "BM_DrawKeyList", "Key list drawn in memory (500 keys)", "cpu"),
    ("message_bench", "BM_KeystreamLongestText", "Keystream over 200 000 characters", "cpu"),
    ("message_bench", "BM_MessageFileBytes", "Message file made in memory (200 000 values)",
     "cpu"),
    ("message_bench", "BM_ReadMessageFile", "Message file read back (200 000 values, cached)",
     "cpu"),
]

PROSE = [
    "Caro Bruno, il treno delle sette \xe8 partito in ritardo e arriver\xf2 domani sera.\r\n",
    "Porta con te il quaderno verde: ci servono le pagine sulla citt\xe0 vecchia.\r\n",
    "Non dimenticare di chiudere la finestra dello studio, piover\xe0 tutta la notte.\r\n",
    "\r\n",
    "A presto, Anna\r\n",
]

ARCHIVE_LINE = (
    "Sulla riva del lago le barche dei pescatori aspettavano il vento della sera, "
    "e nessuno sapeva dire quando sarebbe tornato il battello della posta.\r\n"
)


def fail(message):
    sys.exit(f"bench-report: {message}")


def run_checked(meter, command, what):
    """Runs one process to its end through process_meter; returns its wall seconds, CPU
    seconds (user and system) and peak resident KiB. Its output goes to a file, shown only
    when it fails."""
    with tempfile.TemporaryFile() as log:
        measured = subprocess.run([str(meter), *command], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=log, check=False)
        fields = measured.stdout.split()
        if measured.returncode != 0 or len(fields) != 4 or fields[3] != b"0":
            log.seek(0)
            fail(f"{what} failed ({b' '.join(fields).decode()}):\n"
                 f"{log.read().decode(errors='replace')}")
    wall_ns, cpu_ns, rss_kib = (int(field) for field in fields[:3])
    return wall_ns / 1e9, cpu_ns / 1e9, rss_kib


def benchmark_row(build, program, name, repetitions, min_time, work):
    executable = build / "bench" / program
    result = work / f"{name}.json"
    _, _, rss = run_checked(
        build / "bench" / "process_meter",
        [
            str(executable),
            f"--benchmark_filter=^{name}$",
            f"--benchmark_repetitions={repetitions}",
            "--benchmark_report_aggregates_only=true",
            f"--benchmark_min_time={min_time}",
            f"--benchmark_out={result}",
            "--benchmark_out_format=json",
        ],
        f"{program} {name}",
    )
    runs = json.loads(result.read_text())["benchmarks"]
    for run in runs:
        if run.get("error_occurred"):
            fail(f"{name}: {run.get('error_message')}")
    median = next((r for r in runs if r.get("aggregate_name") == "median"), None)
    if median is None:
        fail(f"{name}: no median in the output")
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[median["time_unit"]]
    return {
        "time_ms": median["real_time"] * to_ms,
        "cpu_ms": median["cpu_time"] * to_ms,
        "heap": median.get("heap_peak"),
        "rss_kib": rss,
    }


def write_text(path, text):
    path.write_bytes(text.encode("cp1252"))


def prose(length):
    text = ""
    while len(text) < length:
        text += "".join(PROSE)
    return text[:length]


def count_keys(key_list):
    return sum(1 for line in key_list.read_bytes().splitlines() if len(line) >= KEY_LENGTH_MIN)


def process_rows(build, runs, work):
    meter = build / "bench" / "process_meter"
    cli = build / "bin" / "tobrel-cli"
    app = work / "app"
    app.mkdir()
    source = work / "Lettera.txt"
    write_text(source, prose(TEXT_LENGTH))
    if source.stat().st_size != TEXT_LENGTH:
        fail("the text is not 200 000 bytes")

    # A working folder with an identity code and an archive text long enough for many lists.
    subprocess.run([str(cli), "--cartella", str(app), "verifica"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    lavoro = app / "LAVORO"
    write_text(lavoro / "INFO.txt", "BENCH\r\n")
    write_text(lavoro / "ARCHIVIO" / "ArchCifra.txt", ARCHIVE_LINE * 2000)
    key_list = lavoro / "CHIAVI" / "CIFRATORE.txt"
    messages = lavoro / "MESSAGGI"
    build_list = [str(cli), "--cartella", str(app), "--si", "cifratore"]
    encrypt = [str(cli), "--cartella", str(app), "cifra", str(source)]

    rows = {}
    tobrel = []
    for run in range(runs + 1):  # the first run warms the caches and is not counted
        if count_keys(key_list) == 0:
            run_checked(meter, build_list, "tobrel-cli cifratore")
        for message in messages.iterdir():
            message.unlink()
        os.sync()
        measured = run_checked(meter, encrypt, "tobrel-cli cifra")
        if run > 0:
            tobrel.append(measured)
    rows["cli"] = tobrel

    openssl = shutil.which("openssl")
    if openssl is None:
        print("bench-report: openssl is not installed; its row is left out", file=sys.stderr)
        return rows
    output = work / "Lettera.chacha20"
    command = [openssl, "enc", "-chacha20", "-K", "2b" * 32, "-iv", "00" * 16,
               "-in", str(source), "-out", str(output)]
    samples = []
    for run in range(runs + 1):
        output.unlink(missing_ok=True)
        os.sync()
        measured = run_checked(meter, command, "openssl enc")
        if run > 0:
            samples.append(measured)
    rows["openssl"] = samples

    # The same with its output made durable, as tobrel-cli makes every file it writes:
    # coreutils' sync FILE flushes that one file (fsync). Two more processes and a shell.
    durable = ["sh", "-c", '"$@" && sync "$0"', str(output), *command]
    samples = []
    for run in range(runs + 1):
        output.unlink(missing_ok=True)
        os.sync()
        measured = run_checked(meter, durable, "openssl enc && sync")
        if run > 0:
            samples.append(measured)
    rows["openssl-sync"] = samples
    return rows


SHORT_LENGTH = 1_000


def grouped(number):
    return f"{number:,}".replace(",", " ")


class Pairs:
    """The per-pair measurements of tobrel-cli and of the floor for one operation."""

    def __init__(self, label):
        self.label = label
        self.product = []
        self.floor = []

    def run(self, meter, index, product, floor, floor_output):
        """Deletes the floor's previous output, then runs the two commands, tobrel-cli first
        in even pairs and the floor first in odd ones, each after a sync() of everything
        pending. Pair 0 warms the caches and is not counted."""
        floor_output.unlink(missing_ok=True)
        order = [(0, product), (1, floor)] if index % 2 == 0 else [(1, floor), (0, product)]
        measured = [None, None]
        for slot, command in order:
            os.sync()
            what = f"{self.label} ({'floor' if slot else 'tobrel-cli'})"
            measured[slot] = run_checked(meter, command, what)
        if index > 0:
            self.product.append(measured[0])
            self.floor.append(measured[1])


def same_bytes(first, second, what):
    if first.read_bytes() != second.read_bytes():
        fail(f"{what}: tobrel-cli and the floor wrote different bytes ({first}, {second})")


def first_line(path):
    return path.read_bytes().split(b"\r\n", 1)[0] + b"\r\n"


def floor_rows(build, pairs, work):
    """Two correspondents' working folders, paired lists; every operation timed against the
    floor. The messages that the sender's `cifra` pairs write are the ones that the
    receiver's `decifra` pairs read, in the order of their numbers."""
    meter = build / "bench" / "process_meter"
    cli = build / "bin" / "tobrel-cli"
    floor = build / "bench" / "floor"
    root = work / "floor"
    sender, receiver, floor_out, inbox = (root / n for n in ("anna", "bruno", "floor", "inbox"))
    for folder in (sender, receiver, floor_out, inbox):
        folder.mkdir(parents=True)
    texts = {TEXT_LENGTH: root / "Lettera.txt", SHORT_LENGTH: root / "Nota.txt"}
    for length, path in texts.items():
        write_text(path, prose(length))
    archive = ARCHIVE_LINE * 2000
    for app, name in ((sender, "ArchCifra.txt"), (receiver, "ArchDecifra.txt")):
        subprocess.run([str(cli), "--cartella", str(app), "verifica"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        write_text(app / "LAVORO" / "INFO.txt", "BENCH\r\n")
        write_text(app / "LAVORO" / "ARCHIVIO" / name, archive)
    run_checked(meter, [str(cli), "--cartella", str(sender), "--si", "cifratore"], "cifratore")
    run_checked(meter, [str(cli), "--cartella", str(receiver), "--si", "decifratore"],
                "decifratore")
    sender_keys = sender / "LAVORO" / "CHIAVI" / "CIFRATORE.txt"
    receiver_keys = receiver / "LAVORO" / "CHIAVI" / "Decifratore.txt"
    if sender_keys.read_bytes() != receiver_keys.read_bytes():
        fail("the two correspondents' lists differ")
    if count_keys(sender_keys) < 2 * (pairs + 1):
        fail(f"--pairs {pairs} needs more keys than one list holds")
    key = floor_out / "chiave.txt"
    results = []
    number = 0
    sent = []  # (length, message file, source text), in the order of their numbers

    for length in (TEXT_LENGTH, SHORT_LENGTH):
        source = texts[length]
        measured = Pairs(f"`cifra`, {grouped(length)} characters")
        floor_message = floor_out / "messaggio.txt"
        for index in range(pairs + 1):
            number += 1
            key.write_bytes(first_line(sender_keys))
            measured.run(meter, index, [str(cli), "--cartella", str(sender), "cifra", str(source)],
                         [str(floor), "cifra", str(key), str(source), str(floor_message)],
                         floor_message)
            message = sender / "LAVORO" / "MESSAGGI" / f"{source.stem}\u00a9{number}cfr.txt"
            same_bytes(message, floor_message, "cifra")
            sent.append((length, message.rename(inbox / message.name), source))
        results.append(measured)

    for length in (TEXT_LENGTH, SHORT_LENGTH):
        measured = Pairs(f"`decifra`, {grouped(length)} characters")
        floor_text = floor_out / "testo.txt"
        for index, (_, message, source) in enumerate(m for m in sent if m[0] == length):
            number = int(message.name.rsplit("\u00a9", 1)[1][:-len("cfr.txt")])
            key.write_bytes(first_line(receiver_keys))
            measured.run(meter, index,
                         [str(cli), "--cartella", str(receiver), "decifra", str(message)],
                         [str(floor), "decifra", str(key), str(message), str(floor_text)],
                         floor_text)
            decrypted = receiver / "LAVORO" / "MESSAGGI" / f"{source.stem}\u00f7{number}.txt"
            same_bytes(decrypted, floor_text, "decifra")
            if decrypted.read_bytes() != source.read_bytes() + b"\r\n":
                fail(f"decifra: {decrypted} is not the text that was encrypted")
            decrypted.unlink()
        results.append(measured)

    measured = Pairs("`cifratore`, 500 keys")
    position = sender / "LAVORO" / "CHIAVI" / "Primi.txt"
    floor_position = floor_out / "Primi.txt"
    floor_list = floor_out / "CIFRATORE.txt"
    for index in range(pairs + 1):
        floor_position.write_bytes(position.read_bytes())
        measured.run(meter, index, [str(cli), "--cartella", str(sender), "--si", "cifratore"],
                     [str(floor), "lista", str(floor_position),
                      str(sender / "LAVORO" / "ARCHIVIO" / "ArchCifra.txt"), str(floor_list)],
                     floor_list)
        same_bytes(sender_keys, floor_list, "cifratore")
    results.append(measured)
    return results


def spread(values):
    """Median, then quartiles and extremes, of per-pair ratios."""
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return f"{median:.2f}× ({q1:.2f}–{q3:.2f}; {min(values):.2f}–{max(values):.2f})"


def signed_size(kib):
    return f"−{size(-kib)}" if kib < 0 else size(kib)


def print_floor_table(results):
    print("| tobrel-cli against the floor | Floor CPU | Floor wall | CPU ratio | Wall ratio "
          "| Peak RSS above the floor |")
    print("|---|---:|---:|---:|---:|---:|")
    for pairs in results:
        cpu = [p[1] / f[1] for p, f in zip(pairs.product, pairs.floor)]
        wall = [p[0] / f[0] for p, f in zip(pairs.product, pairs.floor)]
        rss = [p[2] - f[2] for p, f in zip(pairs.product, pairs.floor)]
        floor_cpu = statistics.median(f[1] for f in pairs.floor) * 1000
        floor_wall = statistics.median(f[0] for f in pairs.floor) * 1000
        print(f"| {pairs.label} | {ms(floor_cpu)} | {ms(floor_wall)} | {spread(cpu)} "
              f"| {spread(wall)} | {signed_size(statistics.median(rss))} "
              f"(at most {signed_size(max(rss))}) |")


def machine():
    model = "unknown CPU"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    os_name = platform.system()
    try:
        fields = dict(
            line.split("=", 1) for line in Path("/etc/os-release").read_text().splitlines()
            if "=" in line
        )
        os_name = fields.get("PRETTY_NAME", os_name).strip('"')
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} logical cores; {os_name}, Linux {platform.release()}"


def disk_of(folder):
    """The device and file system type that hold `folder`, from /proc/self/mounts."""
    best = ("?", "?", "")
    try:
        for line in Path("/proc/self/mounts").read_text().splitlines():
            device, mount, kind = line.split()[:3]
            if str(folder).startswith(mount.rstrip("/") + "/") and len(mount) >= len(best[2]):
                best = (device, kind, mount)
    except OSError:
        pass
    device, kind, _ = best
    rotational = ""
    name = Path(device).name
    queue = Path(f"/sys/class/block/{name}/queue/rotational")
    if queue.is_file():
        rotational = ", rotational" if queue.read_text().strip() == "1" else ", non-rotational"
    return f"{device} ({kind}{rotational})"


def ms(value):
    if value >= 100:
        return f"{value:.0f} ms"
    if value >= 10:
        return f"{value:.1f} ms"
    return f"{value:.2f} ms"


def size(kib):
    if kib is None:
        return "—"
    if kib >= 1024:
        return f"{kib / 1024:.1f} MiB"
    if kib >= 1:
        return f"{kib:.0f} KiB"
    return f"{kib * 1024:.0f} B"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build-bench", help="Release build folder")
    parser.add_argument("--repetitions", type=int, default=10,
                        help="repetitions of each benchmark (median taken)")
    parser.add_argument("--runs", type=int, default=30, help="timed runs of each process")
    parser.add_argument("--pairs", type=int, default=30,
                        help="timed pairs of tobrel-cli and the floor per operation")
    parser.add_argument("--floor-only", action="store_true",
                        help="only the pairs of tobrel-cli and the floor")
    parser.add_argument("--min-time", type=float, default=0.2,
                        help="seconds of measured time per repetition")
    arguments = parser.parse_args()
    if arguments.pairs < 2:
        fail("--pairs must be at least 2, for the quartiles of the ratios")
    build = Path(arguments.build).resolve()
    needed = [build / "bench" / name for name in ("process_meter", "list_build_bench",
                                                  "message_bench", "floor")]
    needed.append(build / "bin" / "tobrel-cli")
    for executable in needed:
        if not executable.is_file():
            fail(f"{executable} is missing: build {build} with -DCMAKE_BUILD_TYPE=Release first")

    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix="tobrel-bench-report-") as scratch:
        work = Path(scratch)
        disk = disk_of(work)
        results = []
        for program, name, label, kind in [] if arguments.floor_only else BENCHMARKS:
            print(f"  {program} {name} ...", file=sys.stderr, flush=True)
            results.append((label, kind, benchmark_row(build, program, name,
                                                         arguments.repetitions,
                                                         arguments.min_time, work)))
        processes = {}
        if not arguments.floor_only:
            print(f"  tobrel-cli cifra, openssl enc: {arguments.runs} runs each ...",
                  file=sys.stderr, flush=True)
            processes = process_rows(build, arguments.runs, work)
        print(f"  tobrel-cli against the floor: {arguments.pairs} pairs per operation ...",
              file=sys.stderr, flush=True)
        floors = floor_rows(build, arguments.pairs, work)
    load_after = os.getloadavg()[0]

    print()
    print(f"Machine: {machine()}; temporary files on {disk}.")
    print(f"Load average (1 min) {load_before:.2f} before, {load_after:.2f} after.")
    if results:
        print()
        print("| Measured | Median wall time | Median CPU time | Peak heap | Peak RSS |")
        print("|---|---:|---:|---:|---:|")
    for label, kind, row in results:
        heap = None if row["heap"] is None else row["heap"] / 1024
        if kind == "disk":
            label += ", on files"
        print(f"| {label} | {ms(row['time_ms'])} | {ms(row['cpu_ms'])} | {size(heap)} "
              f"| {size(row['rss_kib'])} |")
    names = {
        "cli": "`tobrel-cli cifra` of a 200 000-byte file, whole process",
        "openssl": "`openssl enc -chacha20` of the same file, whole process",
        "openssl-sync": "`openssl enc -chacha20`, then `sync` of its output (`sh -c`)",
    }
    for key, samples in processes.items():
        wall = statistics.median(s[0] for s in samples) * 1000
        cpu = statistics.median(s[1] for s in samples) * 1000
        peak = max(s[2] for s in samples)
        print(f"| {names[key]} | {ms(wall)} | {ms(cpu)} | — | {size(peak)} |")
    print()
    print_floor_table(floors)
    print()
    print(f"Benchmarks: median of {arguments.repetitions} repetitions (wall time); "
          f"processes: median wall time of {arguments.runs} runs; against the floor: "
          f"{arguments.pairs} pairs per operation, the ratio of each pair: median (quartiles; "
          f"least–most), the peak RSS difference: median (most).")


if __name__ == "__main__":
    main()

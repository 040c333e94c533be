#!/usr/bin/env python3
"""Runs glimmerdash-trace and the independent scene model over a table of seeds
and settings and requires every line to match exactly.

Usage: compare_trace.py PATH/TO/glimmerdash-trace
"""

import os
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

import scene_model

# seed, DrawMode, StartTime, FrameRate, frames.
CASES = [
    # Defaults: the camera's first hold, its drift and a second set of targets.
    (1, 0, 30, 0, 3000),
    # Densest launches: the spark pool runs full and sheds nothing for a while.
    (2, 1, 5, 0, 1500),
    (4294967295, 0, 5, 1, 1000),
    (12345, 0, 5, 2, 800),
    # Sparse launches over a long run, three steps a frame: several camera cycles.
    (12345, 0, 100, 2, 5000),
    (4294967295, 1, 30, 1, 2000),
    # Out-of-range settings fall back to 0, 30, 0.
    (0, 2, 101, 3, 400),
    (7, -1, 4, -1, 400),
]

LCG_INVERSE = pow(214013, -1, 1 << 32)


def seed_with_draw(number, value, accept=lambda draws: True):
    """A seed whose draw `number` (1 = the first after seeding) gives `value` and
    whose first eight draws satisfy `accept`."""
    for free_bits in range(1 << 17):
        state = (value << 16) | (free_bits & 0xFFFF) | ((free_bits >> 16) << 31)
        for _ in range(number):
            state = ((state - 2531011) * LCG_INVERSE) & 0xFFFFFFFF
        generator = scene_model.Generator()
        generator.state = state
        if accept([generator.draw() for _ in range(8)]):
            return state
    raise ValueError('no seed draws %d at %d' % (value, number))


# Seeds steered onto edge cases of the first frame, with the fields its line must show.
FIXTURES = [
    # The reload's top draw stays below LaunchIntervalMax (45) in double precision.
    ((seed_with_draw(9, 32767), 0, 30, 0, 300), {'countdown': '44'}),
    # A runner launched at x = 40000.004 heading outward leaves in its first step;
    # the spark it shed stays.
    ((seed_with_draw(3, 32767, lambda draws: draws[5] >= 16383), 0, 30, 0, 300),
     {'runners': '0', 'sparks': '1'}),
]


def trace_arguments(seed, draw_mode, start_time, frame_rate, frames):
    return ['--frames', str(frames), '--seed', str(seed), '--draw-mode', str(draw_mode),
            '--start-time', str(start_time), '--frame-rate', str(frame_rate)]


def fields(line):
    return dict(item.split('=', 1) for item in line.split(' ') if '=' in item)


def first_difference(expected, actual):
    """Describes the first line where the model and the trace part, or None."""
    for number, (want, got) in enumerate(zip(expected, actual), start=1):
        if want != got:
            wanted, gotten = fields(want), fields(got)
            differing = [key for key in wanted if wanted.get(key) != gotten.get(key)]
            details = ', '.join('%s: model %s, trace %s' % (key, wanted[key], gotten.get(key))
                                for key in differing)
            return 'line %d differs (%s)\n  model: %s\n  trace: %s' % (
                number, details or 'layout', want, got)
    if len(expected) != len(actual):
        return 'model printed %d lines, trace %d' % (len(expected), len(actual))
    return None


def check_case(trace, case, first_line=None):
    seed, draw_mode, start_time, frame_rate, frames = case
    arguments = trace_arguments(seed, draw_mode, start_time, frame_rate, frames)
    label = ' '.join(arguments)
    run = subprocess.run([trace] + arguments, capture_output=True, text=True, check=False)
    if run.returncode != 0:
        return 'FAIL %s: trace exited with %d: %s' % (label, run.returncode, run.stderr.strip())
    # The floor style reaches the trace only through the command line.
    expected = list(scene_model.trace_lines(frames, seed, start_time, frame_rate))
    problem = first_difference(expected, run.stdout.splitlines())
    if not problem and first_line:
        shown = fields(expected[0])
        problem = ', '.join('frame 1 shows %s=%s, not %s' % (key, shown.get(key), want)
                            for key, want in first_line.items() if shown.get(key) != want)
    if problem:
        return 'FAIL %s: %s' % (label, problem)
    return 'ok   %s' % label


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__.strip())
    trace = argv[0]
    with ProcessPoolExecutor(max_workers=min(len(CASES), os.cpu_count() or 1)) as pool:
        cases = [(case, None) for case in CASES] + FIXTURES
        results = list(pool.map(check_case, [trace] * len(cases), *zip(*cases)))
    for result in results:
        print(result)
    return 1 if any(result.startswith('FAIL') for result in results) else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

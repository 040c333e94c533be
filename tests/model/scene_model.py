#!/usr/bin/env python3
"""A second, independent computation of the scene simulation.

Prints the same per-frame lines as glimmerdash-trace so the two can be
compared byte for byte. Python floats are doubles; every value the scene
keeps as a float is rounded to single precision when it is stored, through
array('f'), exactly as a C++ double-to-float conversion rounds.

Every integer division and truncation below works on non-negative operands,
so // and int() agree with truncation toward zero.

Only what the trace can show is modelled: the floor style, the glow
brightness of runners and the colour bytes of sparks change the picture but
no field of the trace, so they are left out.
"""

import argparse
import struct
import sys
from array import array

RUNNER_SLOTS = 64
SPARK_SLOTS = 4096
FLOOR_EDGE = 40000.0


def f32(value):
    return struct.unpack('f', struct.pack('f', value))[0]


# Single-precision constants, as the scene holds them.
K_UNIT = f32(1.0 / 32767.0)        # 3.0518509e-05
K_CHANNEL = f32(1.0 / 42840.0)     # 2.3342671e-05
K_POSITION = f32(80000.0 / 32767.0)  # 2.4414809
K_SPEED = f32(100.0 / 32767.0)     # 0.0030518509
SPARK_DRAG = f32(0.98)
ANGLE_UNIT = f32(0.001)


class Generator:
    """The shared linear congruential generator, 32-bit state."""

    def __init__(self):
        self.state = 1

    def draw(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def validated_settings(start_time, frame_rate):
    """Out-of-range values fall back to their defaults; returns the run values
    (launch interval min, launch interval max, run frame rate)."""
    if start_time < 5 or start_time > 100:
        start_time = 30
    if frame_rate < 0 or frame_rate > 2:
        frame_rate = 0
    return (9 * start_time) // 10, (3 * start_time) // 2, frame_rate


def launch_countdown(r, interval_min, interval_max, run_frame_rate):
    """Frames until the next launch attempt. The product stays in double,
    where it is exact, so the top draw gives one less than interval_max."""
    spacing = int(interval_min + r * (interval_max - interval_min) * K_UNIT)
    return spacing // (run_frame_rate + 1)


def launch_position(r):
    return r * K_POSITION - 40000.0


def launch_speed(r):
    return r * K_SPEED + 50.0


def spark_jitter(r):
    return r * 100 * K_UNIT - 50.0


def runner_colour(hue, saturation):
    """The three channels, in double precision, before they are stored."""
    channels = []
    for c in range(3):
        h = (hue + 84 * c) % 256
        t = h if h <= 128 else 255 - h
        t = min(t, 84)
        channels.append(1.0 - saturation * t * K_CHANNEL)
    return channels


def camera_targets(r1, r2, r3):
    """Radius target, height target and hold frames from three draws."""
    return (20000 + 10 * (((r1 // 10) * 15000) // 32767),
            2000 + (1500 * r2) // 3276,
            1000 + (3000 * r3) // 32767)


class Runners:
    """The 64 runner slots, one array per field."""

    def __init__(self):
        self.state = [-1] * RUNNER_SLOTS
        self.x = array('f', [0.0] * RUNNER_SLOTS)
        self.y = array('f', [0.0] * RUNNER_SLOTS)
        self.z = array('f', [0.0] * RUNNER_SLOTS)
        self.r = array('f', [0.0] * RUNNER_SLOTS)
        self.g = array('f', [0.0] * RUNNER_SLOTS)
        self.b = array('f', [0.0] * RUNNER_SLOTS)
        self.vx = array('f', [0.0] * RUNNER_SLOTS)
        self.vy = array('f', [0.0] * RUNNER_SLOTS)
        self.vz = array('f', [0.0] * RUNNER_SLOTS)


class Sparks:
    """The 4096 spark slots, one array per field, and the rotating cursor."""

    def __init__(self):
        self.lift = [-1] * SPARK_SLOTS
        self.x = array('f', [0.0] * SPARK_SLOTS)
        self.y = array('f', [0.0] * SPARK_SLOTS)
        self.z = array('f', [0.0] * SPARK_SLOTS)
        self.vx = array('f', [0.0] * SPARK_SLOTS)
        self.vy = array('f', [0.0] * SPARK_SLOTS)
        self.vz = array('f', [0.0] * SPARK_SLOTS)
        self.brightness = [0] * SPARK_SLOTS
        self.cursor = 0
        self.live = 0


class SceneModel:
    def __init__(self, seed, start_time=30, frame_rate=0):
        self.interval_min, self.interval_max, self.run_frame_rate = validated_settings(
            start_time, frame_rate)
        self.rng = Generator()
        self.runners = Runners()
        self.sparks = Sparks()
        self.step_count = 0
        self.angle = 0.0
        self.hold_frames = 300
        self.reset_scene(seed)

    def reset_scene(self, seed):
        self.sparks.lift = [-1] * SPARK_SLOTS
        self.sparks.live = 0
        self.runners.state = [-1] * RUNNER_SLOTS
        self.launch_countdown = 0
        self.rng.state = seed & 0xFFFFFFFF
        self.radius = self.radius_target = 1000
        self.height = self.height_target = 20000

    # Runners

    def launch_runner(self):
        ru = self.runners
        try:
            i = ru.state.index(-1)
        except ValueError:
            return
        draw = self.rng.draw
        hue = (255 * draw()) // 32767
        saturation = (255 * draw()) // 32767
        ru.state[i] = 1
        ru.r[i], ru.g[i], ru.b[i] = runner_colour(hue, saturation)
        ru.x[i] = launch_position(draw())
        ru.y[i] = 1000.0
        ru.z[i] = launch_position(draw())
        ru.vx[i] = launch_speed(draw())
        if draw() < 16383:
            ru.vx[i] = -ru.vx[i]
        ru.vz[i] = launch_speed(draw())
        if draw() < 16383:
            ru.vz[i] = -ru.vz[i]
        ru.vy[i] = 0.0

    def step_runners(self):
        ru = self.runners
        for i in range(RUNNER_SLOTS):
            if ru.state[i] < 0:
                continue
            ru.x[i] = ru.x[i] + ru.vx[i]
            ru.z[i] = ru.z[i] + ru.vz[i]
            self.shed_spark(i)
            x, z = ru.x[i], ru.z[i]
            if x > FLOOR_EDGE or z > FLOOR_EDGE or x < -FLOOR_EDGE or z < -FLOOR_EDGE:
                ru.state[i] = -1

    # Sparks

    def allocate_spark(self):
        sp = self.sparks
        sp.cursor = (sp.cursor + 1) % SPARK_SLOTS
        if sp.live == SPARK_SLOTS:
            # A full search walks all the way round, back to where it began.
            return None
        try:
            n = sp.lift.index(-1, sp.cursor)
        except ValueError:
            n = sp.lift.index(-1, 0, sp.cursor)
        sp.cursor = n
        return n

    def shed_spark(self, runner):
        n = self.allocate_spark()
        if n is None:
            return
        sp, ru, draw = self.sparks, self.runners, self.rng.draw
        sp.lift[n] = (4 * draw()) // 32767 + 1
        sp.live += 1
        sp.vy[n] = ru.vy[runner]
        sp.vx[n] = ru.vx[runner] + spark_jitter(draw())
        sp.vz[n] = ru.vz[runner] + spark_jitter(draw())
        sp.x[n] = ru.x[runner]
        sp.y[n] = ru.y[runner]
        sp.z[n] = ru.z[runner]
        sp.brightness[n] = 255

    def step_sparks(self):
        sp, d = self.sparks, SPARK_DRAG
        lifts, bright = sp.lift, sp.brightness
        x, y, z, vx, vy, vz = sp.x, sp.y, sp.z, sp.vx, sp.vy, sp.vz
        freed = 0
        # Each compound assignment reads the stored float, computes in double
        # and rounds on the store, so the position moves by the new velocity.
        for i in [i for i, lift in enumerate(lifts) if lift >= 0]:
            vx[i] *= d
            vy[i] = (vy[i] + lifts[i]) * d
            vz[i] *= d
            x[i] += vx[i]
            y[i] += vy[i]
            z[i] += vz[i]
            bright[i] -= 2
            if bright[i] <= 0:
                lifts[i] = -1
                freed += 1
        sp.live -= freed

    # Camera

    def drift_camera(self):
        if self.height == self.height_target and self.radius == self.radius_target:
            if self.hold_frames == 0:
                draw = self.rng.draw
                r1 = draw()
                r2 = draw()
                r3 = draw()
                self.radius_target, self.height_target, self.hold_frames = camera_targets(
                    r1, r2, r3)
            else:
                self.hold_frames -= 1
            return
        self.height = self.toward(self.height, self.height_target)
        self.radius = self.toward(self.radius, self.radius_target)

    @staticmethod
    def toward(value, target):
        if value > target:
            return max(value - 100, target)
        if value < target:
            return min(value + 100, target)
        return value

    # Frame

    def reload_countdown(self):
        self.launch_countdown = launch_countdown(
            self.rng.draw(), self.interval_min, self.interval_max, self.run_frame_rate)

    def run_frame(self):
        if self.launch_countdown == 0:
            self.launch_runner()
            self.reload_countdown()
        else:
            self.launch_countdown -= 1
        self.drift_camera()
        self.angle = f32(self.angle + 2 * ANGLE_UNIT)
        for _ in range(self.run_frame_rate + 1):
            self.step_runners()
            self.step_sparks()
            self.step_count = (self.step_count + 1) & 0xFFFFFFFF

    def runner_sum(self):
        ru, total = self.runners, 0.0
        for i, state in enumerate(ru.state):
            if state >= 0:
                total = total + ru.x[i] + ru.z[i] + ru.r[i] + ru.g[i] + ru.b[i] + ru.vx[i] + ru.vz[i]
        return total

    def spark_sum(self):
        sp, total = self.sparks, 0.0
        x, y, z, vx, vy, vz, bright = sp.x, sp.y, sp.z, sp.vx, sp.vy, sp.vz, sp.brightness
        for i, lift in enumerate(sp.lift):
            if lift >= 0:
                total = total + x[i] + y[i] + z[i] + vx[i] + vy[i] + vz[i] + bright[i]
        return total

    def trace_line(self, frame):
        active = sum(1 for s in self.runners.state if s >= 0)
        return ('frame=%d steps=%d countdown=%d runners=%d sparks=%d angle=%.9g '
                'radius=%d radiusTarget=%d height=%d heightTarget=%d hold=%d rng=%d '
                'runnerSum=%.17g sparkSum=%.17g' % (
                    frame, self.step_count, self.launch_countdown, active, self.sparks.live,
                    self.angle, self.radius, self.radius_target, self.height,
                    self.height_target, self.hold_frames, self.rng.state,
                    self.runner_sum(), self.spark_sum()))


def trace_lines(frames, seed=1, start_time=30, frame_rate=0):
    model = SceneModel(seed, start_time, frame_rate)
    for frame in range(1, frames + 1):
        model.run_frame()
        yield model.trace_line(frame)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--frames', type=int, required=True)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--draw-mode', type=int, default=0,
                        help='accepted like the trace\'s; it changes no traced field')
    parser.add_argument('--start-time', type=int, default=30)
    parser.add_argument('--frame-rate', type=int, default=0)
    args = parser.parse_args(argv)
    for line in trace_lines(args.frames, args.seed, args.start_time, args.frame_rate):
        print(line)


if __name__ == '__main__':
    main(sys.argv[1:])

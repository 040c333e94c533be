#!/usr/bin/env python3
"""The scene model against worked values of the scene's rules, so that the
model and the C++ cannot agree on a shared misreading unnoticed."""

import unittest

import scene_model as m
from scene_model import f32


class RunValues(unittest.TestCase):
    def test_launch_intervals_and_fallbacks(self):
        cases = [  # start time, frame rate -> min, max, run frame rate
            ((5, 0), (4, 7, 0)), ((10, 1), (9, 15, 1)), ((11, 2), (9, 16, 2)),
            ((30, 0), (27, 45, 0)), ((50, 0), (45, 75, 0)), ((99, 0), (89, 148, 0)),
            ((100, 0), (90, 150, 0)), ((4, 0), (27, 45, 0)), ((101, 0), (27, 45, 0)),
            ((30, -1), (27, 45, 0)), ((30, 3), (27, 45, 0)),
        ]
        for given, wanted in cases:
            with self.subTest(given=given):
                self.assertEqual(m.validated_settings(*given), wanted)

    def test_countdown_reload(self):
        cases = [  # draw, min, max, run frame rate -> countdown
            (0, 27, 45, 0, 27), (32767, 27, 45, 0, 44), (0, 27, 45, 2, 9),
            (32767, 27, 45, 2, 14), (32767, 90, 90, 1, 45),
        ]
        for r, low, high, rate, wanted in cases:
            with self.subTest(r=r, low=low, high=high, rate=rate):
                self.assertEqual(m.launch_countdown(r, low, high, rate), wanted)


class Runners(unittest.TestCase):
    def test_colours(self):
        cases = [  # hue, saturation -> channels as stored
            (0, 255, (1.0, 0.5, 0.5)), (77, 0, (1.0, 1.0, 1.0)),
            (128, 255, (0.5, 0.74404764, 0.7619048)), (255, 255, (1.0, 0.50595236, 0.5)),
        ]
        for hue, saturation, wanted in cases:
            with self.subTest(hue=hue, saturation=saturation):
                self.assertEqual([f32(c) for c in m.runner_colour(hue, saturation)],
                                 [f32(c) for c in wanted])

    def test_positions_and_speeds(self):
        cases = [  # function, draw -> stored value
            (m.launch_position, 0, -40000.0), (m.launch_position, 16384, 1.2226562),
            (m.launch_position, 32767, 40000.004), (m.launch_speed, 0, 50.0),
            (m.launch_speed, 32767, 150.0),
        ]
        for function, r, wanted in cases:
            with self.subTest(function=function.__name__, r=r):
                self.assertEqual(f32(function(r)), f32(wanted))

    def test_runner_on_the_edge_stays_and_beyond_it_leaves(self):
        for x, vx, active in [(-39950.0, -50.0, 1), (-39949.0, -52.0, -1)]:
            with self.subTest(x=x, vx=vx):
                model = m.SceneModel(seed=1)
                ru = model.runners
                ru.state[0], ru.x[0], ru.z[0], ru.vx[0], ru.vz[0] = 1, x, 0.0, vx, 50.0
                model.step_runners()
                self.assertEqual(ru.state[0], active)
                self.assertEqual(model.sparks.live, 1)


class Sparks(unittest.TestCase):
    def test_jitter(self):
        for r, wanted in [(0, -50.0), (16384, 0.0015259), (32767, 50.0)]:
            with self.subTest(r=r):
                self.assertAlmostEqual(m.spark_jitter(r), wanted, delta=1e-6)

    def test_first_sparks_take_slots_one_then_two(self):
        model = m.SceneModel(seed=1)
        self.assertEqual([model.allocate_spark(), model.allocate_spark()], [1, 2])

    def test_full_pool_moves_only_the_cursor(self):
        model = m.SceneModel(seed=1)
        model.sparks.lift = [1] * m.SPARK_SLOTS
        model.sparks.live = m.SPARK_SLOTS
        model.sparks.cursor = 4095
        state = model.rng.state
        model.shed_spark(0)
        self.assertEqual((model.sparks.cursor, model.rng.state), (0, state))
        model.sparks.lift[3] = -1
        model.sparks.live -= 1
        self.assertEqual(model.allocate_spark(), 3)

    def test_lift_one_trajectory_and_lifetime(self):
        model = m.SceneModel(seed=1)
        sp = model.sparks
        sp.lift[0], sp.y[0], sp.vy[0], sp.brightness[0] = 1, 1000.0, 0.0, 255
        sp.live = 1
        model.step_sparks()
        self.assertEqual((sp.vy[0], sp.y[0]), (f32(0.98), f32(1000.98)))
        model.step_sparks()
        self.assertEqual((sp.vy[0], sp.y[0]), (f32(1.9404), f32(1002.9204)))
        brightness = [sp.brightness[0]]
        while sp.lift[0] >= 0:
            model.step_sparks()
            brightness.append(sp.brightness[0])
        self.assertEqual(brightness, list(range(251, -2, -2)))
        self.assertAlmostEqual(sp.y[0], 5052, delta=1)


class Camera(unittest.TestCase):
    def test_targets(self):
        cases = [  # r1, r2, r3 -> radius target, height target, hold frames
            ((32767, 32767, 32767), (34990, 17003, 4000)), ((9, 0, 0), (20000, 2000, 1000)),
        ]
        for draws, wanted in cases:
            with self.subTest(draws=draws):
                self.assertEqual(m.camera_targets(*draws), wanted)

    def test_drift_lengths(self):
        cases = [(1000, 20000, 190, 100), (20000, 17003, 30, 97)]
        for start, target, frames, last_step in cases:
            with self.subTest(start=start, target=target):
                path = [start]
                while path[-1] != target:
                    path.append(m.SceneModel.toward(path[-1], target))
                self.assertEqual((len(path) - 1, abs(path[-1] - path[-2])), (frames, last_step))

    def test_holds_three_hundred_frames_then_moves(self):
        model = m.SceneModel(seed=1)
        for _ in range(300):
            model.run_frame()
        self.assertEqual((model.hold_frames, model.radius_target), (0, 1000))
        model.run_frame()
        self.assertNotEqual(model.radius_target, 1000)
        self.assertEqual(model.radius, 1000)
        model.run_frame()
        self.assertEqual(model.radius, 1100)


if __name__ == '__main__':
    unittest.main()

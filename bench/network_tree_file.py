#!/usr/bin/env python3
"""Writes the data file of a generated storm-sewer tree for timing the command
line on it (`pluvix-cli network compute FILE [--json]`, /usr/bin/time -v):

    python3 bench/network_tree_file.py 100000 tree.txt

The tree is bench_network's: a trunk of a quarter of the segments and a
three-segment branch into every trunk manhole but the first, pipes and the
four ditch kinds in turn, 2 ha in all; here also a start depth of 1.5 m and a
ground level at every manhole (falling 0.12 m a trunk manhole, branch heads
higher), so that the answer carries every segment's elevations. GBK, CR LF,
version 1.20, as the program writes it."""
import sys

MATERIALS = ["钢筋混凝土管", "HDPE双壁波纹管", "矩形明沟", "钢筋混凝土管", "梯形明沟", "矩形暗沟",
             "钢筋混凝土管", "梯形暗沟"]


def row(i, count):
    material = MATERIALS[i % len(MATERIALS)]
    ditch = "沟" in material
    fields = [str(30 + i % 7 * 5), "%.6f" % (2.0 / count), "0", "3", "0", "0", "0", "%.2f" % (0.5 + i % 5 * 0.05),
              "0", "0", "0", "0", material, "0.013" if ditch else "0", "1" if ditch else "0", "0",
              "1.5" if "梯形" in material else "0", "", "0", "0", str(2 + i % 3), "0", "0", "0"]
    return "%d=%s" % (i + 1, "|".join(fields))


def main():
    count = int(sys.argv[1])
    lines = ["室外详细计算文件，版本号1.20，", "省=河北", "市=石家庄", "重现期=3", "地面集水时间t1=10",
             "默认管道材质=钢筋混凝土管", "按内径计算=-1", "默认坡度=3", "管段数=%d" % count]
    lines += [row(i, count) for i in range(count)]
    trunk = max(1, count // 4)
    grounds = [(str(k), 3000 - 0.12 * k) for k in range(1, trunk + 2)]
    index = trunk
    joint = 2
    while index < count:
        head = "B%d-" % joint
        for k in range(3):
            if index >= count:
                break
            upstream = head + str(k)
            downstream = str(joint) if k == 2 or index + 1 == count else head + str(k + 1)
            lines.append("管段节点%d=%s|%s" % (index + 1, upstream, downstream))
            grounds.append((upstream, 3000 - 0.12 * joint + 0.3 * (3 - k)))
            index += 1
        joint += 1
    lines.append("起点埋深=1.5")
    lines += ["检查井地面标高%d=%s|%.3f" % (n + 1, name, level) for n, (name, level) in enumerate(grounds)]
    with open(sys.argv[2], "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("gbk"))


main()

#!/usr/bin/python3
"""Makes the stand-in materials module's catalogue from a published materials table.

usage: make_catalogue.py MATERIALS.csv > catalogue.csv

The density goes over into kg/mm3, the unit the disc-spring module works in. The design stress is
the stress the module designs to: the lower bound of the published tensile strength, and for the
module's own steels (published without one) the value of the module's own table of steels.
"""
import csv
import re
import sys

OWN_STEEL_STRESS = {"60С2А": 1570, "51ХФА": 1570, "60С2ХА": 1960, "60С2Н2А": 1920, "65С2ВА": 2110, "70С2ХА": 1960}


def design_stress(name, tensile):
    bound = re.search(r"\d+", tensile or "")
    return int(bound.group()) if bound else OWN_STEEL_STRESS[name]


def main(path):
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["name", "material_number", "standard", "density_kg_per_mm3", "E_MPa", "poisson_ratio",
                  "design_stress_MPa", "tensile_strength_MPa", "working_temperature_C", "thickness_range_mm"])
    with open(path, encoding="utf-8") as f:
        for row in csv.DictReader(f):
            density = float(row["density_kg_per_dm3"]) * 1e-6
            out.writerow([row["name"], row["material_number"], row["standard"], f"{density:.3e}",
                          row["E_MPa_at_20C"], row["poisson_ratio"], design_stress(row["name"], row["tensile_strength_MPa"]),
                          row["tensile_strength_MPa"], row["working_temperature_C"], row["thickness_range_mm"]])


if __name__ == "__main__":
    main(sys.argv[1])

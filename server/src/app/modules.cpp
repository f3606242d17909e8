/*
 * Calls one factory per module in a fixed order and collects the results in one vector. What the
 * modules share comes from the AppContext: the database, the event hub, the list of timeline
 * sources and the options; the auth service arrives beside it as a shared pointer. Each call names
 * the shared parts its module is handed. The database has to outlive the returned modules, because
 * route handlers may hold a reference to it, as the assistant's do.
 */
#include "app/modules.hpp"

#include "admissions/admission_routes.hpp"
#include "allergies/allergy_routes.hpp"
#include "assistant/assistant_routes.hpp"
#include "audit/audit_routes.hpp"
#include "auth/auth_routes.hpp"
#include "bed_map/bed_map_routes.hpp"
#include "charges/charge_routes.hpp"
#include "clinical/clinical_routes.hpp"
#include "collection_reports/report_routes.hpp"
#include "daycare/daycare_routes.hpp"
#include "departments/department_routes.hpp"
#include "discharge/discharge_routes.hpp"
#include "dispensing/dispensing_routes.hpp"
#include "displays/display_routes.hpp"
#include "drug_safety/drug_safety_routes.hpp"
#include "events/event_routes.hpp"
#include "facilities/facility_setup_routes.hpp"
#include "health/health_routes.hpp"
#include "invoices/invoice_routes.hpp"
#include "ipd_billing/account_routes.hpp"
#include "lab_catalog/catalog_routes.hpp"
#include "lab_orders/order_routes.hpp"
#include "lab_qc/qc_routes.hpp"
#include "lab_results/result_routes.hpp"
#include "opd/opd_routes.hpp"
#include "patients/patient_routes.hpp"
#include "pharmacy/pharmacy_routes.hpp"
#include "prescriptions/prescription_routes.hpp"
#include "purchasing/purchasing_routes.hpp"
#include "quality/quality_routes.hpp"
#include "queue/queue_routes.hpp"
#include "referrals/referral_routes.hpp"
#include "registration/registration_routes.hpp"
#include "staff/staff_account_routes.hpp"
#include "staff/staff_routes.hpp"
#include "theatre/theatre_routes.hpp"
#include "walkin/walkin_routes.hpp"
#include "ward_rounds/round_routes.hpp"
#include "wards/ward_routes.hpp"

namespace velkor {

std::vector<Module> build_modules(AppContext& app, const std::shared_ptr<auth::AuthService>& auth) {
    // A factory that throws ends the whole call: the modules made so far are destroyed with this
    // vector and the caller gets no partial list.
    std::vector<Module> modules;
    modules.push_back(health::make_health_module(app.db));
    // The one factory that is given the auth service. It gets that instead of the database, so the
    // service must be built before this function is called.
    modules.push_back(auth::make_auth_module(auth));
    modules.push_back(departments::make_departments_module(app.db));
    modules.push_back(staff::make_staff_module(app.db));
    // Gets the hub and no database. The same app.hub is named again for opd, queue, displays,
    // admissions, bed map, discharge and theatre, which ties them to the hub behind the event
    // routes.
    modules.push_back(events::make_events_module(app.hub));
    modules.push_back(registration::make_registration_module(app.db));
    // The first of five calls that take app.timeline_sources; opd, lab orders, admissions and
    // walk-in follow. Whatever those four do to the list has not happened yet when this factory
    // runs, so it cannot count on a complete list here.
    modules.push_back(patients::make_patients_module(app.db, app.timeline_sources));
    modules.push_back(opd::make_opd_module(app.db, app.hub, app.timeline_sources));
    modules.push_back(queue::make_queue_module(app.db, app.hub));
    modules.push_back(displays::make_displays_module(app.db, app.hub));
    modules.push_back(clinical::make_clinical_module(app.db));
    modules.push_back(daycare::make_daycare_module(app.db));
    // With the speech engine built in, the model folder is checked once, during this call. The
    // option must hold its final value by now, and a model installed later is noticed only after a
    // restart.
    modules.push_back(assistant::make_assistant_module(app.db, app.options.speech_model_dir));
    modules.push_back(pharmacy::make_pharmacy_module(app.db));
    modules.push_back(dispensing::make_dispensing_module(app.db));
    modules.push_back(purchasing::make_purchasing_module(app.db));
    modules.push_back(audit::make_audit_module(app.db));
    modules.push_back(staff::make_staff_accounts_module(app.db));
    modules.push_back(facilities::make_facility_setup_module(app.db));
    modules.push_back(wards::make_wards_module(app.db));
    modules.push_back(charges::make_charges_module(app.db));
    modules.push_back(referrals::make_referrals_module(app.db));
    modules.push_back(lab::make_catalog_module(app.db));
    modules.push_back(lab::make_orders_module(app.db, app.timeline_sources));
    modules.push_back(lab::make_results_module(app.db));
    modules.push_back(lab::make_qc_module(app.db));
    modules.push_back(admissions::make_admissions_module(app.db, app.hub, app.timeline_sources));
    modules.push_back(bed_map::make_bed_map_module(app.db, app.hub));
    modules.push_back(ward_rounds::make_ward_rounds_module(app.db));
    modules.push_back(discharge::make_discharge_module(app.db, app.hub));
    modules.push_back(theatre::make_theatre_module(app.db, app.hub));
    modules.push_back(invoices::make_invoices_module(app.db));
    modules.push_back(ipd_billing::make_ipd_billing_module(app.db));
    modules.push_back(walkin::make_walkin_module(app.db, app.timeline_sources));
    modules.push_back(collection_reports::make_collection_reports_module(app.db));
    modules.push_back(quality::make_quality_module(app.db));
    modules.push_back(allergies::make_allergies_module(app.db));
    modules.push_back(drug_safety::make_drug_safety_module(app.db));
    modules.push_back(prescriptions::make_prescriptions_module(app.db));
    return modules;
}

}  // namespace velkor
